#pragma once
// Building blocks of the windows' layouts: artwork pictures and skin buttons.
#include <functional>
#include <memory>
#include <string>

#include "components/TGraphicBtn.h"
#include "toolkit/controls.h"

namespace quorvel {

// A picture control showing an artwork file.
std::unique_ptr<tk::Image> MakeArtwork(tk::WinControl* parent, tk::Rect bounds, const std::string& asset,
                                       bool stretch = false);

// A skin button from "<skin>_normal.<ext>" and "<skin>_over.<ext>"; the
// pressed picture is the normal one.
std::unique_ptr<TGraphicButton> MakeSkinButton(tk::WinControl* parent, tk::Rect bounds, const std::string& skin,
                                               const std::string& ext, std::function<void(tk::Control&)> on_click);

// Gives a skin button the pictures "<skin>_normal.<ext>" and "<skin>_over.<ext>".
void SetSkins(TGraphicButton& button, const std::string& skin, const std::string& ext);

// A panel without bevel that holds one control.
std::unique_ptr<tk::Panel> MakePanel(tk::WinControl* parent, tk::Rect bounds, tk::Color color = tk::clBtnFace);

}  // namespace quorvel
