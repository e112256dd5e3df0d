#ifndef QTSETTINGS_H
#define QTSETTINGS_H

#include <QDialog>

class QWidget;

// The settings dialog: a live flag view and the controls that write straight
// into it. The view saves what it holds when the dialog is deleted.
class QtSettings : public QDialog
{
    Q_OBJECT

public:
    explicit QtSettings(QWidget *parent = nullptr);
};

#endif // QTSETTINGS_H
