/* The bare pages' program (tools/bench/page.mjs): a picture of one colour in its memory, the
   size of the game's. Built without a runtime, the page calls Fill and puts the picture on
   its canvas; built with emscripten's (WITH_RUNTIME), main puts it there. */
#include <stdint.h>

static uint32_t picture[640 * 480];

uint32_t* Fill(void) {
  for (int i = 0; i < 640 * 480; i++) picture[i] = 0xffaa0000u; /* RGBA 0, 0, 170, 255 */
  return picture;
}

#ifdef WITH_RUNTIME
#include <emscripten.h>

int main(void) {
  EM_ASM({
    var picture = new Uint8ClampedArray(HEAPU8.buffer, $0, 640 * 480 * 4);
    document.getElementById('c').getContext('2d').putImageData(new ImageData(picture, 640, 480), 0, 0);
  }, Fill());
  return 0;
}
#endif
