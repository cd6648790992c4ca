#pragma once
// Hands its argument back unchanged; save and load bodies take base and member references through it.

template <typename T>
T& serialization_identity(T& object) {
    return object;
}
