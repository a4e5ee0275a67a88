#include "platform/framework/qt/QtUserInterface.h"

#include <exception>
#include <optional>
#include <string>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QTimer>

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

    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint;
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
    }
}

// A menu (or submenu) already added under its caption: its name, enabling and entries.
void FillMenu(QMenu& menu, const MenuItem& model, UserInterface& ui) {
    menu.menuAction()->setObjectName(ToQString(model.Name));
    menu.menuAction()->setEnabled(model.AutoEnable);
    for (const auto& child : model.Children()) AddEntry(menu, *child, ui);
}

}  // namespace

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
    QTimer::singleShot(0, &target, [&window, &failure] {
        try {
            window.Event_Open();
        } catch (...) {
            failure = std::current_exception();
            QCoreApplication::exit(1);
        }
    });
    if (window.Visible) {
        if (window.FullScreen) {
            target.showFullScreen();
        } else {
            target.show();
        }
    }

    mWindow = &target;
    const int exitCode = QApplication::exec();
    mWindow = nullptr;
    if (failure) std::rethrow_exception(failure);
    return exitCode;
}

void QtUserInterface::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString(), ToQString(text), QMessageBox::Ok,
                    mWindow);
    box.setTextFormat(Qt::PlainText);  // a name from the store is not markup
    box.exec();
}

Ref<FolderItem> QtUserInterface::SelectFolder() {
    QFileDialog dialog(mWindow);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return nullptr;
    return Ref<FolderItem>::Make(QFile::encodeName(chosen.first()).toStdString());
}

void QtUserInterface::Quit(int exitCode) { QCoreApplication::exit(exitCode); }

}  // namespace framework
