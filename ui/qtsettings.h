#ifndef QTSETTINGS_H
#define QTSETTINGS_H

#include <QDialog>
#include <QScopedPointer>

class QShowEvent;
class QWidget;
class QtFileOpenEdit;
class QtFlag;
class QvGLSupport;

// The settings dialog: a live flag view and the controls that write straight
// into it. The view saves what it holds when the dialog is deleted.
class QtSettings : public QDialog
{
    Q_OBJECT

public:
    explicit QtSettings(QWidget *parent = nullptr);
    // Where the OpenGL at hand cannot draw the flag, a few words in place of the preview.
    explicit QtSettings(const QvGLSupport &glSupport, QWidget *parent = nullptr);
    ~QtSettings() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Puts a warning on the image field while its text names a picture the view could not show.
    void checkImage();

    QtFlag *pFlag;
    // The view that holds the settings where none can be shown; a window that shows one needs
    // the OpenGL that is missing.
    QScopedPointer<QtFlag> pUnshownFlag;
    QtFileOpenEdit *pFileOpenEdit;
};

#endif // QTSETTINGS_H
