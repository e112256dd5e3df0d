// Linked into every program of the sanitized build. Libraries loaded at run time (Qt's plugins,
// the OpenGL driver) stay mapped until the process ends: what such a library still holds in its
// own variables at exit is then seen as reachable, as it is, rather than reported as a leak from
// an unknown module once the library is gone, and any real leak report can name its library.
extern "C" int dlclose(void *)
{
    return 0;
}
