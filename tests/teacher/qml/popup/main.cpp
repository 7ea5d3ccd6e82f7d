// The teacher's prompt layer under Qt Quick Test, headless.
#include <QtQuickTest>

QUICK_TEST_MAIN(tst_popupwidget)
