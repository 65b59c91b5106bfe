#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QCompleter;
class QLineEdit;
class QStringListModel;

// Offers the school names of the page the last check read while the user
// types into the school box: any name holding the typed text, in any letter
// case, at its start or inside it. Choosing one puts the page's line into the
// box exactly as the page spells it, which is what the check compares with.
// The box itself is left as it is; the offer only appears once a check has
// read the page.
//
// For screen readers the list of offers has a name, is announced when it is
// shown, and the offer the user moves to is announced as the focused item
// while the keyboard focus stays in the box.
class SchoolNameCompletion final : public QObject {
    Q_OBJECT
public:
    static QString popupName();

    explicit SchoolNameCompletion(QLineEdit &box, QObject *parent = nullptr);

    QStringList names() const;
    QCompleter &completer() { return *offers; }

public slots:
    void setNames(const QStringList &names);

private:
    QStringListModel *model;
    QCompleter *offers;
};
