import QtTest 1.15
SignalSpy {}
