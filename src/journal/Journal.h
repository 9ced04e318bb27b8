#pragma once
// The Journal window: one row per day, edited in place cell by cell (hours worked, the ten
// columns the driver titles in Settings, notes); a cell is written into its day's row when
// its edit ends. Opening it adds the days after the newest one up to today.
#include "platform/ListBox.h"
#include "platform/Window.h"
#include "store/Database.h"
#include "store/WindowState.h"

namespace corvella {

class Journal : public Window {
    Q_OBJECT
public:
    Journal();
    QString className() const override { return QStringLiteral("Journal"); }

    Database db;
    // The text of the cell being edited changed since the cell got the focus.
    bool SaveCell = false;

    // Adds a row for each day after the newest journal day through today.
    void AddNewDay();

    ListBox* theList = nullptr;

protected:
    void Event_Open() override;
    void Event_Close() override;
    bool CancelClose() override;

private:
    bool theList_CellKeyDown(int row, int column, const QString& key);
    void theList_CellGotFocus(int row, int column);
    void theList_CellTextChange(int row, int column);
    void theList_CellAction(int row, int column);
    // Writes the stored hours, custom cells and notes of a day back into its row.
    void ShowStoredRow(int row, const QVariant& id);

    void RestoreSize();
    void SaveSize();
    WindowLayout layout() const;
};

} // namespace corvella
