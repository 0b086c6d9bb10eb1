#pragma once
// A set of object layers (0..31) as one 32-bit value: ray casts filter by it, cameras cull by
// it, and signals carry it by value.
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace gobble {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t bits) : bits_(bits) {}

  static constexpr LayerMask Nothing() { return LayerMask(0u); }
  static constexpr LayerMask Everything() { return LayerMask(0xffffffffu); }

  // The mask of the given layers. A layer outside 0..31 is a programming error and throws,
  // naming the layer, rather than silently matching nothing.
  static constexpr LayerMask FromLayer(int layer) { return LayerMask(Bit(layer)); }
  static constexpr LayerMask FromLayers(std::initializer_list<int> layers) {
    uint32_t bits = 0;
    for (int l : layers) bits |= Bit(l);
    return LayerMask(bits);
  }
  template <class... L>
  static constexpr LayerMask GetMask(L... layers) {
    return FromLayers({static_cast<int>(layers)...});
  }

  constexpr uint32_t value() const { return bits_; }
  constexpr bool IsEmpty() const { return bits_ == 0; }
  // False for layers outside 0..31: no object can be on them.
  constexpr bool Contains(int layer) const { return layer >= 0 && layer < kLayerCount && (bits_ & (1u << layer)) != 0; }
  constexpr bool ContainsAll(LayerMask other) const { return (bits_ & other.bits_) == other.bits_; }
  constexpr bool Intersects(LayerMask other) const { return (bits_ & other.bits_) != 0; }

  // Whole masks in and out.
  constexpr LayerMask& Add(LayerMask other) {
    bits_ |= other.bits_;
    return *this;
  }
  constexpr LayerMask& Remove(LayerMask other) {
    bits_ &= ~other.bits_;
    return *this;
  }
  constexpr LayerMask With(LayerMask other) const { return LayerMask(bits_ | other.bits_); }
  constexpr LayerMask Without(LayerMask other) const { return LayerMask(bits_ & ~other.bits_); }

  constexpr LayerMask operator|(LayerMask o) const { return LayerMask(bits_ | o.bits_); }
  constexpr LayerMask operator&(LayerMask o) const { return LayerMask(bits_ & o.bits_); }
  constexpr LayerMask operator~() const { return LayerMask(~bits_); }
  constexpr LayerMask& operator|=(LayerMask o) { return Add(o); }
  constexpr LayerMask& operator&=(LayerMask o) {
    bits_ &= o.bits_;
    return *this;
  }
  constexpr bool operator==(const LayerMask&) const = default;

 private:
  static constexpr uint32_t Bit(int layer) {
    if (layer < 0 || layer >= kLayerCount)
      throw std::out_of_range("LayerMask: layer " + std::to_string(layer) + " is outside 0..31");
    return 1u << layer;
  }

  uint32_t bits_ = 0;
};

}  // namespace gobble
