#pragma once

#include <QObject>

class QAbstractButton;
class QLineEdit;
class QListWidget;
class Messages;
class WatchList;

// Ties the watch list to the main window's list box, text box and two
// buttons: the list box mirrors the model, and the user's clicks and typing
// go to the model's handlers. Owns no widget and no state of the list.
class WatchListBinding final : public QObject {
    Q_OBJECT
public:
    static inline const QString SaveFailureTitle = QStringLiteral("Error");
    static inline const QString SaveFailureText = QStringLiteral(
        "The school list could not be saved to Schools.txt.\n"
        "Your changes are kept while the program runs, and saving is tried again after every change.");
    static inline const QString ReadOnlySaveFailureText = QStringLiteral(
        "The school list could not be saved: Schools.txt is read-only.\n"
        "Your changes are kept while the program runs, and saving is tried again after every change.");

    WatchListBinding(WatchList &model, QListWidget &list, QLineEdit &school, QAbstractButton &add,
                     QAbstractButton &remove, Messages &messages, QObject *parent = nullptr);

    static inline const QString ExitSaveFailureText = QStringLiteral(
        "The school list could not be saved to Schools.txt.\n"
        "Changes made since it was last saved are lost when the program ends.");
    static inline const QString ReadOnlyExitSaveFailureText = QStringLiteral(
        "The school list could not be saved: Schools.txt is read-only.\n"
        "Changes made since it was last saved are lost when the program ends.");

    // Saves for the Exit command. A failure is told in a box that returns
    // once dismissed, since the log is about to go with the window.
    bool saveBeforeExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildList();
    void appendRow(int index);
    void removeRow(int index);
    void showSelection(int index);
    void userChangedSelection();
    int selectedRow() const;
    void userClickedRow(int row);
    void showSaveFailure();

    WatchList &model;
    QListWidget &list;
    QLineEdit &school;
    Messages &messages;
    bool mirroring = false;
    int rowBeforePress = -1;
    bool saveFailureShown = false;
};
