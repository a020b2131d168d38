// The window classes the layer gives every task: the controls and the dialog, registered
// when the task first needs a class.
#include "user/user_internal.h"
#include "user/user_state.h"

namespace win16::user {

void ensure_layer_classes() {
  static bool done = false;
  if (done) return;
  done = true;
  register_button_class();
}

}  // namespace win16::user
