#pragma once

#include <QString>

class Messages;

// Tells the user, once per run, that the stored settings could not be used
// and the program carries on with its built-in defaults. Later troubles in
// the same run stay silent: the user already knows, and a box at every
// check would make the program unusable.
class SettingsTroubleNotice {
public:
    explicit SettingsTroubleNotice(Messages &messages);

    void report();
    bool reported() const { return done; }

    static QString title();
    static QString text();

private:
    Messages &messages;
    bool done = false;
};
