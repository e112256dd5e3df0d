#ifndef WIN32DESKTOP_H
#define WIN32DESKTOP_H

#include <QImage>
#include <QRect>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// What a user does and sees at the Windows desktop: keys, buttons and pointer moves sent as
// input to whichever window has it, the screen's pixels and the picture on the clipboard.
namespace Win32Desktop {

void sendKey(WORD iKey);
void sendButton(DWORD iDown, DWORD iUp);
void movePointer(int x, int y);

QRect screenRect();
QRect windowRect(HWND hWindow);
QImage grabScreen(const QRect &rect);

// The clipboard's bitmap as programs that take the richest form get it: CF_DIBV5, else CF_DIB.
// The image holds the alpha when the bitmap has an alpha mask; it is null when there is none.
struct Bitmap
{
    QImage image;
    int iBitCount = 0;
    DWORD iAlphaMask = 0;
};
Bitmap clipboardBitmap();

} // namespace Win32Desktop

#endif // WIN32DESKTOP_H
