#include "platform/framework/qt/QtUserInterface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace framework {
namespace {

// The names the desktop knows the application by: the name shown to the user, and the name
// of its desktop entry and icon.
constexpr const char* kDisplayName = "Pastello Converter";
constexpr const char* kDesktopName = "pastello-converter";

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

// "Cmd" is the command key of the model's shortcuts; Qt's portable key sequences call it Ctrl.
QKeySequence ToKeySequence(const std::string& shortcut) {
    QStringList keys = ToQString(shortcut).split(u'+');
    for (QString& key : keys) {
        if (key.compare(u"Cmd", Qt::CaseInsensitive) == 0) key = QStringLiteral("Ctrl");
    }
    return QKeySequence::fromString(keys.join(u'+'), QKeySequence::PortableText);
}

void ApplySettings(QMainWindow& target, const Window& window) {
    target.setWindowTitle(ToQString(window.Title));
    target.setMinimumSize(window.MinWidth, window.MinHeight);
    target.setMaximumSize(window.MaxWidth, window.MaxHeight);
    if (window.Resizeable) {
        target.resize(window.Width, window.Height);
    } else {
        target.setFixedSize(window.Width, window.Height);
    }

    Qt::WindowFlags flags =
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (window.CloseButton) flags |= Qt::WindowCloseButtonHint;
    if (window.MinimizeButton) flags |= Qt::WindowMinimizeButtonHint;
    if (window.MaximizeButton) flags |= Qt::WindowMaximizeButtonHint;
    target.setWindowFlags(flags);

    if (window.HasBackColor) {
        QPalette palette = target.palette();
        palette.setColor(QPalette::Window, QColor::fromRgb(window.BackColor));
        target.setPalette(palette);
        target.setAutoFillBackground(true);
    }
    target.menuBar()->setVisible(window.MenuBarVisible);
}

void FillMenu(QMenu& menu, const MenuItem& model, UserInterface& ui);

void AddEntry(QMenu& menu, const MenuItem& item, UserInterface& ui) {
    if (item.IsSeparator()) {
        menu.addSeparator()->setObjectName(ToQString(item.Name));
        return;
    }
    if (!item.Children().empty()) {
        FillMenu(*menu.addMenu(ToQString(item.Caption)), item, ui);
        return;
    }
    QAction* action = menu.addAction(ToQString(item.Caption));
    action->setObjectName(ToQString(item.Name));
    action->setShortcut(ToKeySequence(item.Shortcut));
    action->setEnabled(item.AutoEnable);
    if (item.IsQuitItem()) {
        action->setMenuRole(QAction::QuitRole);
        QObject::connect(action, &QAction::triggered, action, [&ui] { ui.Quit(0); });
    } else if (item.Action) {
        QObject::connect(action, &QAction::triggered, action, item.Action);
    }
}

// A menu (or submenu) already added under its caption: its name, enabling and entries.
void FillMenu(QMenu& menu, const MenuItem& model, UserInterface& ui) {
    menu.menuAction()->setObjectName(ToQString(model.Name));
    menu.menuAction()->setEnabled(model.AutoEnable);
    for (const auto& child : model.Children()) AddEntry(menu, *child, ui);
}

// How long the work may keep the event loop waiting; well under the tenth of a second after
// which a window that does not answer feels stuck.
constexpr int kEventGapMs = 30;

QMessageBox::Icon IconOf(Alert::Kind kind) {
    return kind == Alert::Kind::Warning ? QMessageBox::Warning : QMessageBox::Information;
}

// Runs a chooser as Qt's own (the same on every desktop, and it takes a typed path); the chosen
// item by its native path, or nothing.
Ref<FolderItem> Chosen(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return nullptr;
    return Ref<FolderItem>::Make(QFile::encodeName(chosen.first()).toStdString());
}

}  // namespace

// The progress dialog of work in progress, and whether the user asked to stop the work: by
// its Cancel button or by closing the window, whose close it holds back meanwhile.
class QtUserInterface::Progress : public QObject {
public:
    Progress(QMainWindow* window, const QString& title) : mWindow(window), mDialog(window) {
        mDialog.setWindowTitle(title);
        mDialog.setWindowModality(Qt::WindowModal);
        mDialog.setAutoReset(false);
        mDialog.setAutoClose(false);
        mDialog.setMinimumDuration(0);
        mDialog.setMinimumWidth(420);
        // Cancel only asks to stop: the dialog stays up (as QProgressDialog would hide it) to
        // say that the work is stopping, until the work has ended.
        QObject::disconnect(&mDialog, &QProgressDialog::canceled, &mDialog,
                            &QProgressDialog::cancel);
        QObject::connect(&mDialog, &QProgressDialog::canceled, this, [this] { mCancelled = true; });
        mDialog.installEventFilter(this);  // Escape and the dialog's close button ask as Cancel
        if (mWindow) mWindow->installEventFilter(this);
    }
    ~Progress() override {
        if (mWindow) mWindow->removeEventFilter(this);
    }

    void Show(const QString& text, std::int64_t done, std::int64_t total) {
        mText = text;
        mDone = done;
        mTotal = total;
        RunEventsWhenDue();
    }

    bool Cancelled() {
        RunEventsWhenDue();
        return mCancelled || mDialog.wasCanceled();
    }

    // From now on the dialog shows `text` in place of the progress, and Cancel is done.
    void ShowStopping(const QString& text) {
        if (!mStopping.isEmpty()) return;
        mStopping = text;
        mSinceEvents.invalidate();  // shown at once
        if (auto* cancel = mDialog.findChild<QAbstractButton*>()) cancel->setEnabled(false);
        RunEventsWhenDue();
    }

private:
    // The dialog is brought up to date only when the event loop is about to run, which
    // draws it: setting it for every step would cost the work more than the step itself.
    void RunEventsWhenDue() {
        const bool first = !mShown;
        if (!first && mSinceEvents.isValid() && mSinceEvents.elapsed() < kEventGapMs) return;
        // The label first: setting the value of a modal dialog runs the event loop, which
        // would draw the new bar beside the old label. The bar counts whole percents, rounded
        // down as the work's own texts round them, so that it shows the label's percentage; a
        // bar of unknown length runs back and forth.
        mDialog.setLabelText(mStopping.isEmpty() ? mText : mStopping);
        const int scale = mTotal > 0 ? 100 : 0;
        mDialog.setMaximum(scale);
        mDialog.setValue(mTotal > 0 ? static_cast<int>(mDone * scale / mTotal) : 0);
        if (first) mDialog.show();
        mShown = true;
        QCoreApplication::processEvents();
        mSinceEvents.start();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((watched == mWindow || watched == &mDialog) && event->type() == QEvent::Close) {
            mCancelled = true;
            event->ignore();
            return true;
        }
        return false;
    }

    QMainWindow* mWindow;
    QProgressDialog mDialog;
    QElapsedTimer mSinceEvents;  // since the event loop last ran; invalid before that
    bool mShown = false;
    QString mText;
    QString mStopping;
    std::int64_t mDone = 0, mTotal = 0;
    bool mCancelled = false;
};

QtUserInterface::QtUserInterface() = default;
QtUserInterface::~QtUserInterface() = default;

int QtUserInterface::Run(Application& app, Window& window) {
    // QApplication keeps a reference to the argument count for its whole life.
    int argc = 1;
    std::string programName = kDesktopName;
    char* argv[] = {programName.data(), nullptr};
    std::optional<QApplication> application;
    if (QApplication::instance() == nullptr) application.emplace(argc, argv);
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(kDisplayName));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kDesktopName));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QString::fromUtf8(kDesktopName)));

    QMainWindow target;
    ApplySettings(target, window);
    if (const auto& bar = window.MenuBar ? window.MenuBar : app.MenuBar) {
        for (const auto& menu : bar->Children()) {
            FillMenu(*target.menuBar()->addMenu(ToQString(menu->Caption)), *menu, *this);
        }
    }

    std::exception_ptr failure;
    // The open handler waits until the window manager has put the window on screen, so that
    // the dialogs it shows know where the window is and stand centred on it; a window that
    // never shows (not Visible, or a display that never exposes it) waits no longer than a
    // second.
    QTimer opener;
    QElapsedTimer sinceShown;
    QObject::connect(&opener, &QTimer::timeout, &target, [&] {
        const bool onScreen = target.windowHandle() && target.windowHandle()->isExposed();
        if (window.Visible && !onScreen && sinceShown.elapsed() < 1000) return;
        opener.stop();
        try {
            window.Event_Open();
        } catch (...) {
            failure = std::current_exception();
            QCoreApplication::exit(1);
        }
    });
    opener.start(10);
    sinceShown.start();
    if (window.Visible) {
        if (window.FullScreen) {
            target.showFullScreen();
        } else {
            target.show();
        }
    }

    mWindow = &target;
    const int exitCode = QApplication::exec();
    mProgress.reset();
    mWindow = nullptr;
    if (failure) std::rethrow_exception(failure);
    return exitCode;
}

void QtUserInterface::ShowMessage(const std::string& text) { ShowAlert(Alert{text}); }

void QtUserInterface::ShowAlert(const Alert& alert) { AskAlert(alert); }

std::size_t QtUserInterface::AskAlert(const Alert& alert) {
    // With the window as its parent, the box is centred on it.
    // Titled with the application's name, which a window without a title only shows; tools
    // that look windows up by their plain title (WM_NAME) find it.
    QMessageBox box(IconOf(alert.kind), QGuiApplication::applicationDisplayName(),
                    ToQString(alert.text), QMessageBox::NoButton, mWindow);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);  // a name from the store is not markup
    // The informative text's format is guessed from the text; as markup made from plain
    // text, a path with "<" in it shows as it is.
    if (!alert.details.empty())
        box.setInformativeText(
            Qt::convertFromPlainText(ToQString(alert.details), Qt::WhiteSpaceNormal));
    std::vector<QPushButton*> buttons;
    if (alert.buttons.empty()) {
        buttons.push_back(box.addButton(QMessageBox::Ok));
    } else {
        // One role for all, since a desktop orders buttons by role: they stay in the order
        // given, whichever is the default.
        for (const auto& caption : alert.buttons)
            buttons.push_back(box.addButton(ToQString(caption), QMessageBox::ActionRole));
    }
    const std::size_t fallback = std::min(alert.defaultButton, buttons.size() - 1);
    box.setDefaultButton(buttons[fallback]);
    box.setEscapeButton(buttons[fallback]);
    box.exec();
    const auto pressed = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return pressed == buttons.end() ? fallback
                                    : static_cast<std::size_t>(pressed - buttons.begin());
}

Ref<FolderItem> QtUserInterface::SelectFolder() {
    // Named, since Qt's own chooser would otherwise start where the last one ended.
    QFileDialog dialog(mWindow, QStringLiteral("Choose a Folder"), QDir::currentPath());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return Chosen(dialog);
}

Ref<FolderItem> QtUserInterface::SelectFile(const FileChoice& choice) {
    const QString start =
        choice.start ? QFile::decodeName(choice.start->NativePath().c_str()) : QDir::currentPath();
    QFileDialog dialog(mWindow, ToQString(choice.title), start);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList filters;
    for (const auto& filter : choice.filters) filters.push_back(ToQString(filter));
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    return Chosen(dialog);
}

void QtUserInterface::Quit(int exitCode) { QCoreApplication::exit(exitCode); }

void QtUserInterface::ShowProgress(const std::string& text, std::int64_t done, std::int64_t total) {
    if (!mProgress)
        mProgress =
            std::make_unique<Progress>(mWindow, mProgressTitle.empty() ? QStringLiteral("Exporting")
                                                                       : ToQString(mProgressTitle));
    ApplyStopping();
    mProgress->Show(ToQString(text), done, total);
}

void QtUserInterface::EndProgress() {
    mProgress.reset();
    mProgressTitle.clear();
    const std::lock_guard lock(mStoppingLock);
    mStopping.clear();
}

bool QtUserInterface::CancelRequested() {
    ApplyStopping();
    return mProgress && mProgress->Cancelled();
}

void QtUserInterface::ShowStopping(const std::string& text) {
    {
        const std::lock_guard lock(mStoppingLock);
        mStopping = text;
    }
    // On the main thread (the work's), it shows at once; from another thread it waits for
    // the work to come back to the dialog.
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) ApplyStopping();
}

void QtUserInterface::ApplyStopping() {
    std::string text;
    {
        const std::lock_guard lock(mStoppingLock);
        text = mStopping;
    }
    if (mProgress && !text.empty()) mProgress->ShowStopping(ToQString(text));
}

bool QtUserInterface::OpenWithDesktop(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
}

}  // namespace framework
