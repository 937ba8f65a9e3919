#pragma once

#include <QString>
#include <utility>
#include <variant>

namespace olvarin {

// Why something could not be done, in words a person can read.
struct Failure {
    QString reason;
};

// A value, or the failure that kept it from being made. True when it holds
// the value; error() is only for a failed result, value() only for one that
// succeeded.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    explicit operator bool() const { return m_state.index() == 0; }
    const T& value() const { return std::get<0>(m_state); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    const QString& error() const { return std::get<1>(m_state).reason; }

private:
    std::variant<T, Failure> m_state;
};

// Done, or the failure that kept it from being done.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)), m_failed(true) {}

    explicit operator bool() const { return !m_failed; }
    const QString& error() const { return m_failure.reason; }

private:
    Failure m_failure;
    bool m_failed = false;
};

} // namespace olvarin
