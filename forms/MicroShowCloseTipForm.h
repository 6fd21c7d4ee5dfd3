#pragma once
// The close tip: shown after the player quits, it points at the launcher's
// desktop icon and counts down to the end of the process.
#include <cstdint>
#include <memory>

#include "components/TGraphicBtn.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/timer.h"

namespace quorvel {

// Seconds still to count; 7 at start.
extern std::int32_t CloseCountdown;

class TForm3 : public tk::Form {
 public:
  TForm3();
  ~TForm3() override;

  // Keeps the one arrow that points back at the icon and moves the close
  // button to the far side.
  void ChooseArrow(bool roomRight, bool roomBelow);
  void Timer1Timer();
  void GraphicButton1Click();

  std::unique_ptr<tk::Image> Image1, Image2, Image3, Image4, Image5;
  std::unique_ptr<tk::Label> Label1, Label2;
  std::unique_ptr<tk::Panel> Panel1;
  std::unique_ptr<TGraphicButton> GraphicButton1;
  std::unique_ptr<tk::Timer> Timer1;
};

extern TForm3* Form3;

}  // namespace quorvel
