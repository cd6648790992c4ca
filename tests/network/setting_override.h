#pragma once
// Test support: changes one network setting for the lifetime of a scope and puts the old value back,
// so that a test can run a rule under another combination of settings.

template <class T>
class setting_override {
public:
    setting_override(T& setting, T value) : setting_(setting), saved_(setting) { setting_ = value; }
    ~setting_override() { setting_ = saved_; }
    setting_override(const setting_override&) = delete;
    setting_override& operator=(const setting_override&) = delete;

private:
    T& setting_;
    T saved_;
};
