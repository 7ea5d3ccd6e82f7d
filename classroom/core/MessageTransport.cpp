/*
 * Out-of-line constructor and destructor of the abstract base class for transports.
 */
#include "MessageTransport.h"

MessageTransport::MessageTransport(QObject *parent) : QObject(parent) {}

MessageTransport::~MessageTransport() = default;
