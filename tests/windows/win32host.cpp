#include "win32host.h"

namespace {

const wchar_t *const sClass = L"VexiloTestHost";

void registerClass()
{
    static const bool bRegistered = []() {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = sClass;
        return RegisterClassW(&windowClass) != 0;
    }();
    Q_UNUSED(bRegistered)
}

} // namespace

Win32Host::Win32Host(Kind kind, const QSize &clientSize)
    : hFrame(nullptr)
    , hHost(nullptr)
{
    registerClass();
    const DWORD iStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    // The outer size that gives the client area asked for; a child sits in a larger frame.
    const QSize frameClient = kind == Child ? clientSize + QSize(60, 40) : clientSize;
    RECT rect = {0, 0, frameClient.width(), frameClient.height()};
    AdjustWindowRectEx(&rect, iStyle, FALSE, 0);
    hFrame = CreateWindowExW(0, sClass, L"Vexilo preview host", iStyle, 80, 60, rect.right - rect.left,
                             rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    hHost = hFrame;
    if (kind == Child && hFrame) {
        hHost = CreateWindowExW(0, sClass, L"", WS_CHILD | WS_VISIBLE, 30, 20, clientSize.width(),
                                clientSize.height(), hFrame, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    UpdateWindow(hFrame);
}

Win32Host::~Win32Host()
{
    destroy();
}

HWND Win32Host::handle() const
{
    return hHost;
}

QString Win32Host::handleText() const
{
    return QString::number(quintptr(hHost));
}

QRect Win32Host::clientOnScreen() const
{
    RECT rect = {};
    GetClientRect(hHost, &rect);
    POINT origin = {0, 0};
    ClientToScreen(hHost, &origin);
    return QRect(origin.x, origin.y, rect.right, rect.bottom);
}

void Win32Host::destroy()
{
    if (hFrame && IsWindow(hFrame))
        DestroyWindow(hFrame);
    hFrame = nullptr;
    hHost = nullptr;
}
