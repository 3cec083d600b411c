// A loaded SVG document; copies share it. Invalid when loading failed.
#pragma once

#include <memory>

namespace iplug::igraphics {

class SvgDocument;

class ISVG {
 public:
  ISVG() = default;
  explicit ISVG(std::shared_ptr<const SvgDocument> doc) : mDoc(std::move(doc)) {}

  bool IsValid() const { return mDoc != nullptr; }
  explicit operator bool() const { return IsValid(); }
  // Intrinsic size in the units it was loaded with.
  float W() const;
  float H() const;
  const SvgDocument* Document() const { return mDoc.get(); }
  const std::shared_ptr<const SvgDocument>& Shared() const { return mDoc; }

 private:
  std::shared_ptr<const SvgDocument> mDoc;
};

}  // namespace iplug::igraphics
