#pragma once

#include <QMainWindow>

#include <memory>
#include <string>

class QLabel;
class QLineEdit;
struct MainWindowToolBars;

// The program's one top-level window: the 3-D view in the centre, the
// feature tree docked left, the property panel docked right, the menus,
// the nine task toolbars and the status bar through which commands prompt
// and take typed input.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Switches the task toolbars to the environment ("modeling", "sketching").
    void setEnvironmentToolBars(const std::string& environmentName);

    MainWindowToolBars* getToolBars() const { return toolBars.get(); }

    // Says in the status bar which file a read reads; empty when none does.
    void showReadStatus(const QString& text);

    // Written and read directly by the interactive commands.
    QLineEdit* inputLineEdit = nullptr;
    QLabel* inputTitleLabel = nullptr;
    QLabel* promptLabel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildStatusBar();
    void buildDocks();
    void runStartupCommands();

    std::unique_ptr<MainWindowToolBars> toolBars;
    QLabel* readStatusLabel = nullptr;
};
