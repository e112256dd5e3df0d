#ifndef QTABOUT_H
#define QTABOUT_H

#include <QDialog>

class QWidget;

// The fixed-size about dialog: credit, link, quotation and an OK button.
class QtAbout : public QDialog
{
    Q_OBJECT

public:
    explicit QtAbout(QWidget *parent = nullptr);
};

#endif // QTABOUT_H
