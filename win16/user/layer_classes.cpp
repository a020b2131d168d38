// The window classes the layer gives every task: the controls and the dialog, registered
// when the task first needs a class.
#include "user/controls/controls.h"
#include "user/controls/list_controls.h"
#include "user/dialog.h"
#include "user/user_internal.h"
#include "user/user_state.h"

namespace win16::user {

void ensure_layer_classes() {
  bool& done = task().layer_classes;
  if (done) return;
  done = true;
  register_button_class();
  register_static_class();
  register_edit_class();
  register_scrollbar_class();
  register_listbox_class();
  register_combobox_class();
  register_dialog_class();
}

}  // namespace win16::user
