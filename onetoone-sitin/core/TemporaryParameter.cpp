/*
 * Makes the shared lesson state on first use and fills in the network name from the system's
 * interfaces as it is constructed.
 */
#include "TemporaryParameter.h"

#include "classroom/core/TemporaryParameter.h"

namespace onetoone_sitin {

TemporaryParameter *TemporaryParameter::gestance()
{
    static TemporaryParameter *const instance = new TemporaryParameter;
    return instance;
}

TemporaryParameter::TemporaryParameter()
    : m_networkName(::TemporaryParameter::pickNetworkName(::TemporaryParameter::systemInterfaces()))
{
}

TemporaryParameter::~TemporaryParameter() = default;

} // namespace onetoone_sitin
