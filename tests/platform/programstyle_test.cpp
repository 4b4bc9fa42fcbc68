// The program's style: the title bars' menu button shows the program's icon, and the
// style's other title bar and tool bar icons are read when first drawn, so that a menu bar
// and an open window are made without loading Qt's image-format plugins; drawn, they are the
// style's own.
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTest>
#include <link.h>

#include <cstring>

#include "platform/appicon.h"
#include "platform/programstyle.h"

namespace {

int FindImagePlugin(dl_phdr_info* info, size_t, void* found)
{
    if (info->dlpi_name && std::strstr(info->dlpi_name, "/imageformats/")) *static_cast<bool*>(found) = true;
    return 0;
}

bool ImagePluginLoaded()
{
    bool found = false;
    dl_iterate_phdr(FindImagePlugin, &found);
    return found;
}

bool ImagePluginsInstalled()
{
    return !QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/imageformats").entryList({"*.so"}).isEmpty();
}

QImage Image(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal, qreal ratio = 1.0)
{
    const QPixmap pixmap = icon.pixmap(QSize(size, size), ratio, mode);
    QImage image = pixmap.toImage();
    image.setText("ratio", QString::number(pixmap.devicePixelRatio()));
    return image;
}

}  // namespace

class ProgramStyleTest : public QObject {
    Q_OBJECT
private slots:
    // First: nothing else in this process may have loaded an image plugin before.
    void windowsMadeWithoutImagePlugins()
    {
        QVERIFY(!ImagePluginLoaded());
        QApplication::setStyle(new platform::ProgramStyle(QStyleFactory::create("Fusion"), platform::AppIcon()));
        QMainWindow window;
        window.menuBar()->addMenu("&File")->addAction("E&xit");
        auto* mdi = new QMdiArea;
        window.setCentralWidget(mdi);
        QMdiSubWindow* sub = mdi->addSubWindow(new QWidget);
        window.resize(400, 300);
        window.show();
        sub->show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QVERIFY(!ImagePluginLoaded());

        // The menu bar's overflow arrow, once drawn, is read as before: the check above
        // would have seen the plugins.
        if (!ImagePluginsInstalled()) QSKIP("Qt's image-format plugins are not installed");
        QVERIFY(!Image(QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton), 16).isNull());
        QVERIFY(ImagePluginLoaded());
    }

    void iconsAreTheStylesOwn_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("menu bar overflow") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
        QTest::newRow("tool bar overflow") << int(QStyle::SP_ToolBarVerticalExtensionButton);
        QTest::newRow("close") << int(QStyle::SP_TitleBarCloseButton);
        QTest::newRow("minimise") << int(QStyle::SP_TitleBarMinButton);
        QTest::newRow("maximise") << int(QStyle::SP_TitleBarMaxButton);
        QTest::newRow("restore") << int(QStyle::SP_TitleBarNormalButton);
        QTest::newRow("shade") << int(QStyle::SP_TitleBarShadeButton);
        QTest::newRow("context help") << int(QStyle::SP_TitleBarContextHelpButton);
        QTest::newRow("not put off") << int(QStyle::SP_MessageBoxWarning);
    }
    void iconsAreTheStylesOwn()
    {
        QFETCH(int, which);
        const auto icon = QStyle::StandardPixmap(which);
        std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
        platform::ProgramStyle style(QStyleFactory::create("Fusion"), platform::AppIcon());
        const QIcon later = style.standardIcon(icon);
        const QIcon own = fusion->standardIcon(icon);
        QVERIFY(!later.isNull());
        QCOMPARE(later.availableSizes(), own.availableSizes());
        for (qreal ratio : {1.0, 2.0})
            for (int size : {8, 16, 32})
                for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                    const QImage a = Image(later, size, mode, ratio), b = Image(own, size, mode, ratio);
                    QCOMPARE(a, b);
                    QCOMPARE(a.text("ratio"), b.text("ratio"));
                }
        // A copy reads its own, the same.
        const QIcon copy = later;
        QCOMPARE(Image(copy, 16), Image(own, 16));
    }

    void titleBarMenuButtonIsTheProgramsIcon()
    {
        platform::ProgramStyle style(QStyleFactory::create("Fusion"), platform::AppIcon());
        QCOMPARE(style.standardIcon(QStyle::SP_TitleBarMenuButton).cacheKey(), platform::AppIcon().cacheKey());
    }
};

QTEST_MAIN(ProgramStyleTest)
#include "programstyle_test.moc"
