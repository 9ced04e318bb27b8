/*
 * Declares the restaurant record editor, which overrides RecordEditor's hooks. They give the
 * Restaurant table with its list ordered by name, a three-column list, and the fields that are
 * cleared, filled from a record, checked and written back. Restaurants.cpp places the controls and
 * fills the cuisine popup from the Cuisine table.
 */
#pragma once
// The Restaurants window: the restaurants the driver picks up from, each with a cuisine.
#include "reference/RecordEditor.h"

class QCheckBox;

namespace corvella {

class Label;
class PopupMenu;
class TextArea;
class TextField;

class Restaurants : public RecordEditor {
    Q_OBJECT
public:
    Restaurants();
    QString className() const override { return QStringLiteral("Restaurants"); }

protected:
    const Texts& texts() const override;
    QString tableName() const override { return QStringLiteral("Restaurant"); }
    QString listQuery() const override { return QStringLiteral("Select * from Restaurant Order by Name"); }
    QString helpPage() const override { return QStringLiteral("restaurants"); }
    QList<InUseGuard> inUseGuards() const override;
    // Three columns, matching the Name, Cuisine and Active headings and the three default widths
    // 150, 100 and 70.
    int columnCount() const override { return 3; }
    void setUpList() override;
    QString defaultColumnWidths() const override { return QStringLiteral("150,100,70"); }
    void prepare() override;
    void addListRow(const RecordSet& rs) override;
    QList<QWidget*> fieldControls() const override;
    QWidget* firstField() const override;
    void clearFields() override;
    void fillFields(const RecordSet& rs) override;
    DatabaseRecord newRecord() const override;
    QStringList newListRow() const override;
    bool checkFields() override;
    void writeFields(RecordSet& rs) override;
    void rewriteListRow(int row) override;

private:
    Label* lbName;
    TextField* tfName;
    Label* lbCuisine;
    // Filled from the Cuisine rows in prepare; the tag of the chosen entry is what writeFields
    // stores as Cuisine_ID.
    PopupMenu* pmCuisine;
    QCheckBox* cbActive;
    Label* lbNotes;
    TextArea* taNotes;
};

} // namespace corvella
