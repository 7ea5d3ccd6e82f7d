// The student window's views under Qt Quick Test; the fakes live in the test.
#include <QtQuickTest>

QUICK_TEST_MAIN(tst_duopupilwindow)
