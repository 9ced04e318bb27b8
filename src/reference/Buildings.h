#pragma once
// The Buildings window: the buildings the driver delivers to, by name.
#include "reference/RecordEditor.h"

namespace corvella {

class Label;
class TextArea;
class TextField;

class Buildings : public RecordEditor {
    Q_OBJECT
public:
    Buildings();
    QString className() const override { return QStringLiteral("Buildings"); }

protected:
    const Texts& texts() const override;
    QString tableName() const override { return QStringLiteral("Building"); }
    QString listQuery() const override { return QStringLiteral("Select * from Building Order by Name"); }
    QString helpPage() const override { return QStringLiteral("buildings"); }
    QList<InUseGuard> inUseGuards() const override;
    int columnCount() const override { return 2; }
    void setUpList() override;
    QString defaultColumnWidths() const override { return QStringLiteral("175,*"); }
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
    void afterSave() override { clearFields(); }
    // Save empties the fields while the row stays selected: Edit starts again from what
    // is stored, so a second Save cannot write empty texts over the address and notes.
    bool editLoadsRecord() const override { return true; }
    bool commitBeforeErrorTest() const override { return true; }

private:
    Label* lbName;
    TextField* tfName;
    Label* lbAddress;
    TextField* tfAddress;
    Label* lbNotes;
    TextArea* taNotes;
};

} // namespace corvella
