// The Quwei method: a character by its four-digit number. Three digits show
// the ten numbers that begin with them; the fourth picks one.
#pragma once

#include "input/method_view.h"

namespace veltrane::input {

class QuweiView : public MethodView {
 public:
  explicit QuweiView(const views::Rect& r);

  void HandleEvent(views::Event& e) override;

  // The ten numbers that begin with the code's digits, as the page shown
  // (an empty code gives 0..9).
  void FillNumbers();

 private:
  // "-" and "=": the code as a number, one down or up.
  void StepCode(int step);
};

}  // namespace veltrane::input
