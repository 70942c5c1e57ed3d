#pragma once
// The runtime for a program that calls clsCommonDialog without a form of
// the runtime's own (rt::Run starts one with its form): while a Session
// lives, the dialog library, the screen, the printer and printing are the
// runtime's, on Qt. A program with a Qt window of its own makes its Qt
// application first and the session uses it; otherwise the session makes
// one, and ends it with itself. One session at a time.
namespace rt {

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    bool ownsApplication_ = false;
};

}  // namespace rt
