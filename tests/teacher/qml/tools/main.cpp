// The teacher's class tools under Qt Quick Test, headless.
#include <QtQuickTest>

QUICK_TEST_MAIN(tst_classtools)
