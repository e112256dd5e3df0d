#ifndef QTSETTINGS_H
#define QTSETTINGS_H

#include <QDialog>

class QShowEvent;
class QWidget;
class QtFileOpenEdit;
class QtFlag;

// The settings dialog: a live flag view and the controls that write straight
// into it. The view saves what it holds when the dialog is deleted.
class QtSettings : public QDialog
{
    Q_OBJECT

public:
    explicit QtSettings(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Puts a warning on the image field while its text names a picture the view could not show.
    void checkImage();

    QtFlag *pFlag;
    QtFileOpenEdit *pFileOpenEdit;
};

#endif // QTSETTINGS_H
