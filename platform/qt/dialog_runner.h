#pragma once
// What every Qt dialog call of the dialog library shares: the dialog it
// owns, running it as the platform runs its dialogs, and the failure each
// step can end the call with.
#include <QPointer>
#include <utility>
#include <variant>

#include "platform/dialogs/records.h"

class QDialog;

namespace comdlg::qt {

// How a call ends when it does not succeed: the extended error code it
// leaves for CommDlgExtendedError, 0 for a plain cancel.
struct Failure {
    constexpr explicit Failure(DWORD errorCode) : code(errorCode) {}
    DWORD code;
};
inline constexpr Failure kCancelled{0};

// A step's value, or the failure that ends the call.
template <class T>
class Outcome {
public:
    Outcome(T value) : state_(std::move(value)) {}
    Outcome(Failure failure) : state_(failure) {}

    explicit operator bool() const { return std::holds_alternative<T>(state_); }
    T& operator*() { return std::get<T>(state_); }
    const T& operator*() const { return std::get<T>(state_); }
    T* operator->() { return &std::get<T>(state_); }
    const T* operator->() const { return &std::get<T>(state_); }
    Failure failure() const { return std::get<Failure>(state_); }

private:
    std::variant<T, Failure> state_;
};

// A dialog the call owns and frees on every exit. A dialog shown with an
// owner is that window's child and goes when the window goes, even while
// it runs: then nothing is left to free, and the dialog reads as gone.
template <class D>
class OwnedDialog {
public:
    template <class... Args>
    explicit OwnedDialog(Args&&... args) : dialog_(new D(std::forward<Args>(args)...))
    {
    }
    OwnedDialog(OwnedDialog&& other) noexcept : dialog_(std::exchange(other.dialog_, nullptr)) {}
    OwnedDialog(const OwnedDialog&) = delete;
    OwnedDialog& operator=(const OwnedDialog&) = delete;
    OwnedDialog& operator=(OwnedDialog&&) = delete;
    ~OwnedDialog() { delete dialog_.data(); }

    bool gone() const { return dialog_.isNull(); }
    D& operator*() const { return *dialog_; }
    D* operator->() const { return dialog_.data(); }
    D* get() const { return dialog_.data(); }

private:
    QPointer<D> dialog_;
};

// Runs a dialog to its end, as the platform's dialogs run: modal to the
// owner window when one is named; with no owner (0, or a handle that names
// no window) every other window stays usable while the dialog is open.
// Returns the dialog's result (QDialog::Accepted or Rejected); Rejected
// when the dialog went away with its owner.
int RunDialog(QDialog& dialog, HWND owner);

}  // namespace comdlg::qt
