#ifndef SAVERINPUT_H
#define SAVERINPUT_H

#include <QImage>

#include <functional>

class QKeyEvent;

// The screensaver window's input rules, the same for the flag's window and the black one: S puts
// the window's picture on the clipboard, any other key, any mouse button and the twelfth mouse
// move end the program.
namespace SaverInput {

void keyPressed(const QKeyEvent *event, const std::function<QImage()> &picture);
void buttonPressed();
// Counts the moves in iMouseMoves.
void mouseMoved(int &iMouseMoves);

} // namespace SaverInput

#endif // SAVERINPUT_H
