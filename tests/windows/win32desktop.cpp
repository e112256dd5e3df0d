#include "win32desktop.h"

#include <cstring>

namespace Win32Desktop {

void sendKey(WORD iKey)
{
    INPUT input[2] = {};
    input[0].type = INPUT_KEYBOARD;
    input[0].ki.wVk = iKey;
    input[1] = input[0];
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

void sendButton(DWORD iDown, DWORD iUp)
{
    INPUT input[2] = {};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dwFlags = iDown;
    input[1] = input[0];
    input[1].mi.dwFlags = iUp;
    SendInput(2, input, sizeof(INPUT));
}

void movePointer(int x, int y)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(INPUT));
}

QRect screenRect()
{
    return QRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

QRect windowRect(HWND hWindow)
{
    RECT rect = {};
    GetWindowRect(hWindow, &rect);
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

QImage grabScreen(const QRect &rect)
{
    QImage image(rect.size(), QImage::Format_RGB32);
    HDC hScreen = GetDC(nullptr);
    HDC hMemory = CreateCompatibleDC(hScreen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = rect.width();
    info.bmiHeader.biHeight = -rect.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(hMemory, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = SelectObject(hMemory, hBitmap);
    BitBlt(hMemory, 0, 0, rect.width(), rect.height(), hScreen, rect.x(), rect.y(), SRCCOPY);
    GdiFlush();
    for (int y = 0; y < rect.height(); ++y)
        memcpy(image.scanLine(y), static_cast<const uchar *>(pBits) + y * rect.width() * 4, size_t(rect.width()) * 4);
    SelectObject(hMemory, hOld);
    DeleteObject(hBitmap);
    DeleteDC(hMemory);
    ReleaseDC(nullptr, hScreen);
    return image;
}

Bitmap clipboardBitmap()
{
    Bitmap bitmap;
    if (!OpenClipboard(nullptr))
        return bitmap;
    HANDLE hData = GetClipboardData(CF_DIBV5);
    if (!hData)
        hData = GetClipboardData(CF_DIB);
    const auto *pHeader = hData ? static_cast<const BITMAPV5HEADER *>(GlobalLock(hData)) : nullptr;
    if (pHeader) {
        bitmap.iBitCount = pHeader->bV5BitCount;
        const bool bFields = pHeader->bV5Compression == BI_BITFIELDS;
        if (pHeader->bV5Size >= sizeof(BITMAPV5HEADER) && bFields)
            bitmap.iAlphaMask = pHeader->bV5AlphaMask;
        const int iWidth = pHeader->bV5Width;
        const int iHeight = qAbs(pHeader->bV5Height);
        const int iBytes = pHeader->bV5BitCount / 8;
        const int iStride = ((iWidth * pHeader->bV5BitCount + 31) / 32) * 4;
        // A plain header with bit fields is followed by its three colour masks.
        const uchar *pBits = reinterpret_cast<const uchar *>(pHeader) + pHeader->bV5Size
            + (bFields && pHeader->bV5Size == sizeof(BITMAPINFOHEADER) ? 12 : 0);
        if (iBytes == 3 || iBytes == 4) {
            bitmap.image = QImage(iWidth, iHeight, bitmap.iAlphaMask ? QImage::Format_ARGB32 : QImage::Format_RGB32);
            for (int y = 0; y < iHeight; ++y) {
                const uchar *pRow = pBits + (pHeader->bV5Height > 0 ? iHeight - 1 - y : y) * iStride;
                QRgb *pLine = reinterpret_cast<QRgb *>(bitmap.image.scanLine(y));
                for (int x = 0; x < iWidth; ++x) {
                    const uchar *p = pRow + x * iBytes;
                    pLine[x] = qRgba(p[2], p[1], p[0], bitmap.iAlphaMask == 0xFF000000u ? p[3] : 255);
                }
            }
        }
        GlobalUnlock(hData);
    }
    CloseClipboard();
    return bitmap;
}

} // namespace Win32Desktop
