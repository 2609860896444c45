#pragma once

namespace Pelk {

/// The declared values of an enum kept in asset files: `first` to `last`, none missing between.
/// Every stored enum names its own beside its declaration, found by argument-dependent lookup:
/// `friend constexpr Pelk::EnumValues<Kind> ValuesOf(Kind) { return {Kind::Puff, Kind::Spark}; }`
/// (a hidden friend for an enum inside a class, a plain function beside one in a namespace).
template <class E>
struct EnumValues {
    ///@{
    /// The lowest and the highest declared value.
    E first;
    E last;
    ///@}
};

}  // namespace Pelk
