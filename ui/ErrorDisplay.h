#pragma once
// The application's default error handler: an exception that escapes an event handler is shown
// in the error box (application title, its message, error icon, OK) and the program goes on.
#include <exception>
#include <utility>

void showException(const std::exception &error);

// Wraps an event handler so that its exceptions end in the error box right where Qt calls
// it: Qt's own frames are not built to let exceptions pass through them.
template <typename Handler>
auto reportingExceptions(Handler handler)
{
    return [handler = std::move(handler)](auto &&...) {
        try {
            handler();
        } catch (const std::exception &error) {
            showException(error);
        }
    };
}
