#ifndef QVDESKTOP_H
#define QVDESKTOP_H

#include <QObject>
#include <QString>

class QDBusMessage;

// The desktop's own idea of idleness, inhibition and lock, as the watcher needs it. One
// implementation per desktop; create() picks it from XDG_CURRENT_DESKTOP.
class QvDesktop : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Other, Gnome, Plasma };

    // Which desktop a list such as XDG_CURRENT_DESKTOP's ("ubuntu:GNOME") names.
    static Kind kind(const QString &sCurrentDesktop);
    // GNOME or KDE Plasma, from such a list; null for any other desktop.
    static QvDesktop *create(const QString &sCurrentDesktop);

    // The desktop's name as its settings call it.
    virtual QString name() const = 0;
    // Starts watching for iMilliseconds without input; the empty text when that works, else
    // why not.
    virtual QString watch(qint64 iMilliseconds) = 0;
    // Whether a program asked the desktop not to go idle (a video, a presentation).
    virtual bool inhibited() const = 0;
    // Whether the screen is locked or blanked.
    virtual bool locked() const = 0;
    // The minutes after which the desktop itself blanks or locks the screen, 0 when it never
    // does; sSetting names the setting that controls it.
    virtual double blankMinutes(QString &sSetting) const = 0;

protected:
    // The desktop's answer to a yes-or-no call on the session bus; no where it gives none.
    static bool yes(const QDBusMessage &call);

signals:
    // The watched time went by without input.
    void idle();
    // The screen was locked or blanked (true), or given back (false).
    void lockChanged(bool bLocked);
    // The desktop's idle service is gone: the session ends.
    void ended();
};

#endif // QVDESKTOP_H
