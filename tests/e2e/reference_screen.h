// A second, in-process machine on which a test draws what the real program
// should show, to compare screenshots with region by region.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/frame.h"
#include "platform/machine.h"
#include "views/rect.h"

namespace veltrane::e2e {

class ReferenceScreen {
 public:
  // Graphics started, the font loaded from the build directory, the event
  // drivers up. Its shots leave the mouse cursor out.
  ReferenceScreen();
  ~ReferenceScreen();
  platform::Machine& Machine() { return *machine_; }
  platform::host::RgbImage Shot() const;

 private:
  std::unique_ptr<platform::Machine> machine_;
};

// The first pixel inside `r` where the two images differ, as text; nullopt
// when the region is the same in both.
std::optional<std::string> RegionDiffers(const platform::host::RgbImage& a,
                                         const platform::host::RgbImage& b, const views::Rect& r);

// The bounding box of the pixels of one colour inside `within`; nullopt
// when there are none.
std::optional<views::Rect> BoundsOfColour(const platform::host::RgbImage& img, uint32_t rgb,
                                          const views::Rect& within = {0, 0, 639, 479});

// Where `shot` differs from an editor window at the default place showing
// `dosPath` (a full DOS path, drive C: mounted on `driveC`), drawn as the
// current window of the desktop; nullopt when it shows just that.
std::optional<std::string> DiffersFromEditWindow(const std::filesystem::path& driveC,
                                                 const platform::host::RgbImage& shot,
                                                 const std::string& dosPath);

}  // namespace veltrane::e2e
