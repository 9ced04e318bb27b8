#pragma once
// The menu bar: six menus whose items are named after their commands (mDeliveries, ...).
// App binds each item that has a command to its handler of the same name.
#include <QMenuBar>

class QAction;
class QMenu;

namespace corvella {

class MainMenuBar : public QMenuBar {
    Q_OBJECT
public:
    MainMenuBar();

    // The application's menu bar (the frame's), or nullptr before one is set.
    static MainMenuBar* instance();

    // An item of any menu by its name; nullptr when there is none (or it was removed).
    QAction* item(const QString& name) const;
    // Takes an item out of its menu.
    void removeItem(const QString& name);
    // The menu whose item has this name ("FileMenu", "mHelp", ...).
    QMenu* menuNamed(const QString& name) const;

private:
    struct Item {
        const char* name;       // "" for an unnamed separator
        const char* caption;    // "-" for a separator
        const char* shortcut;   // "" for none
    };
    void addMenu_(const char* name, const char* caption, std::initializer_list<Item> items);
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();
    void Untitled5();
};

} // namespace corvella
