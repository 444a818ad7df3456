/*
 * Answers which area of the screen a window may use, from the hook when one is set and from Qt's
 * screen data otherwise.
 */
#include "shared/ScreenRoom.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ScreenRoom {

namespace {
Hook g_hook;
} // namespace

void Set(Hook hook)
{
    g_hook = std::move(hook);
}

QRect Of(const QWidget* window)
{
    return g_hook ? g_hook(window) : OfScreen(window);
}

QRect OfScreen(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen the result is a null rectangle.
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace ScreenRoom
