#pragma once
// The Cuisines window: the kinds of food restaurants are tagged with, by name.
#include "reference/RecordEditor.h"

namespace corvella {

class Label;
class TextField;

class Cuisines : public RecordEditor {
    Q_OBJECT
public:
    Cuisines();
    QString className() const override { return QStringLiteral("Cuisines"); }

protected:
    const Texts& texts() const override;
    QString tableName() const override { return QStringLiteral("Cuisine"); }
    QString listQuery() const override { return QStringLiteral("Select * from Cuisine Order by Name"); }
    QString helpPage() const override { return QStringLiteral("cuisines"); }
    QList<InUseGuard> inUseGuards() const override;
    int columnCount() const override { return 1; }
    void setUpList() override;
    WindowLayout layout() override;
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
    // A refused commit after New still enters edit mode, on the row selected before.

private:
    Label* lbName;
    TextField* tfName;
};

} // namespace corvella
