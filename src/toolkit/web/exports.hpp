#pragma once
// The functions the page calls when the user acts or a timer ticks (exports.cpp), by the ids the
// page's elements were made with. Natively the page backend's tests call them as the page does.
#include <cstdint>

extern "C" {

void soranika_pressed(int form_id);
void soranika_close(int form_id);
// modifiers: 1 Ctrl (or Command), 2 Shift, 4 Alt.
int soranika_key(int form_id, int key, int modifiers);
void soranika_click(int control_id);
void soranika_select(int control_id, int index);
int soranika_spin_key(int control_id, int key, int ctrl);
void soranika_type(int control_id, const char* utf8);
void soranika_spin_step(int control_id, int delta);
void soranika_spin_leave(int control_id);
void soranika_tick(int timer_id);
const char* soranika_hint(int control_id);
const std::uint32_t* soranika_decode_picture(const char* path, int format, int width, int height);
const char* soranika_decode_message();

} // extern "C"
