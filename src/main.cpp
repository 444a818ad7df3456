#include "app/App.h"
#include "ui/Main.h"

#include <exception>

int main(int argc, char** argv)
{
    App application(argc, argv);
    std::set_terminate([] {
        // An error that escaped every handler: the same road as one caught in the event loop.
        QString what = QStringLiteral("unknown error");
        if (auto e = std::current_exception()) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                what = QString::fromUtf8(ex.what());
            } catch (...) {
            }
        }
        app().FatalError(what);
        std::_Exit(1);
    });
    Main window;
    application.setMainSeam(&window);
    window.show();
    if (!application.Startup())
        return application.exitCode();
    return application.exec();
}
