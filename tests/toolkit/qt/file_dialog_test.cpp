// The file-open dialog: Qt's own dialog, driven here while it runs modal, lists names made on
// Windows whatever their case, returns a typed name that does not exist yet, and leaves the
// process in the chosen file's folder.
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>

#include "qt_fixture.hpp"

namespace toolkit_qt_test {
namespace {

class FileDialog : public QtForms {
protected:
    ScratchFolder folder;
    // Read while the fixture is constructed, before SetUp changes the working directory.
    QString start_folder = QDir::currentPath();
    OpenDialog dialog{main, "OpenDialog1"};

    void SetUp() override {
        QtForms::SetUp();
        // The two kanji1 names differ in case alone, so they are two files on a case-sensitive
        // file system.
        for (const char* name : {"kanji1.txt", "KANJI1.TXT", "other.bmp"}) folder.write(name, "x");
        QDir().mkpath(QString::fromStdString(folder.path("sub")));
        QDir::setCurrent(QString::fromStdString(folder.path()));
        // The filter holds pairs of a description and a pattern, separated by "|". filter_index
        // counts from 1: 1 is *.TXT and 2 is *.*.
        dialog.filter = sjis("もんだいファイル (*.TXT)|*.TXT|All files(*.*)|*.*");
        dialog.filter_index = 1;
    }
    // The process leaves the scratch folder here, before the folder member is destroyed and
    // removes it.
    void TearDown() override { QDir::setCurrent(start_folder); }

    // Runs `act` on the open dialog once it lists at least `rows` entries.
    void when_listed(int rows, std::function<void(QFileDialog&, QStringList)> act) {
        // Must be called before execute(), which blocks until the dialog closes; the timer fires
        // inside the dialog's own event loop. Polling is needed because Qt's file model fills in
        // the background.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, rows, act] {
            auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // The dialog is not up yet, so the next tick tries again.
            if (box == nullptr) return;
            const auto* view = box->findChild<QListView*>(QStringLiteral("listView"));
            const QAbstractItemModel* model = view->model();
            QStringList names;
            for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
                names << model->index(r, 0, view->rootIndex()).data().toString();
            if (names.size() < rows) return;
            // The timer owns the lambda that is running, so it may not be deleted at once.
            // Stopping it keeps a second tick from calling `act` again if `act` runs events.
            poll->deleteLater();
            poll->stop();
            // The sort is case-sensitive, which puts upper case first and makes the order
            // independent of the view.
            names.sort();
            act(*box, names);
        });
        poll->start(50);
        // Rejecting the dialog lets execute() return false.
        QTimer::singleShot(10000, qApp, close_any); // a dialog that never fills fails, not hangs
    }
    static void close_any() {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
    }
};

TEST_F(FileDialog, ListsNamesWithoutRegardToCaseAndReturnsATypedNewName) {
    QStringList listed;
    QString filter;
    // Three rows are the two text files and the folder sub, since a name filter does not hide
    // folders.
    when_listed(3, [&](QFileDialog& box, QStringList names) {
        listed = names;
        filter = box.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
        // The typed name is relative, so it resolves against sub. The file neu.txt does not exist,
        // and the dialog must still accept it.
        box.setDirectory(QString::fromStdString(folder.path("sub")));
        auto* name = box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(QStringLiteral("neu.txt"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_TRUE(dialog.execute());
    EXPECT_EQ(listed, (QStringList{"KANJI1.TXT", "kanji1.txt", "sub"}));
    EXPECT_EQ(filter, QString::fromUtf8("もんだいファイル (*.TXT)"));
    EXPECT_EQ(dialog.file_name, folder.path("sub/neu.txt"));
    // The working directory has moved from the scratch folder to sub, the folder of the returned
    // name.
    EXPECT_EQ(QDir::currentPath().toStdString(), folder.path("sub"));
}

// Four rows are expected because *.* also lets other.bmp through. After the cancel, file_name and
// the working directory both keep their earlier values.
TEST_F(FileDialog, TheSecondFilterListsEveryFileAndCancelChangesNothing) {
    dialog.filter_index = 2;
    dialog.file_name = "earlier";
    QStringList listed;
    QString filter;
    when_listed(4, [&](QFileDialog& box, QStringList names) {
        listed = names;
        filter = box.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
        box.reject();
    });
    EXPECT_FALSE(dialog.execute());
    EXPECT_EQ(listed, (QStringList{"KANJI1.TXT", "kanji1.txt", "other.bmp", "sub"}));
    EXPECT_EQ(filter, QStringLiteral("All files(*.*)"));
    EXPECT_EQ(dialog.file_name, "earlier");
    EXPECT_EQ(QDir::currentPath().toStdString(), folder.path());
}

} // namespace
} // namespace toolkit_qt_test
