/* The reference for the real-window benchmarks: the least an SDL2 program does to show a
 * picture of Bytana's size (613 x 374) in one window.
 *
 *   minimal_window [--path renderer|software|surface] [--loop N]
 *
 * It opens one window titled "Minimal", shows the picture and then waits for events. Each
 * key press changes the picture and uploads and presents the whole window again, as a
 * program without dirty rectangles would. --path chooses how: "renderer" is what a
 * minimal SDL2 program does (SDL's default renderer, which on a machine without a GPU is
 * OpenGL emulated in software), "software" SDL's software renderer, "surface" the window
 * surface in shared memory (the path Bytana's SDL host takes). --loop N presents N whole
 * pictures at once after the window is shown, prints the wall and CPU time per present and
 * ends (to compare the paths), with the program's resident memory: the present alone, the picture
 * made before each is timed (for the window surface, the copy of the picture into it is the
 * present's; the renderers' texture upload likewise). The software renderer draws into the window
 * surface, so it runs with the same hint as the surface path: without it SDL would back
 * that surface with an OpenGL texture. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kWidth = 613, kHeight = 374 };

static double now_ms(clockid_t clock) {
  struct timespec ts;
  clock_gettime(clock, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static void fill(Uint32* pixels, int frame) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      pixels[y * kWidth + x] = 0xFF000000u | (Uint32)((x + frame) & 0xFF) << 16 |
                               (Uint32)((y + frame) & 0xFF) << 8 | 0xC0;
}

struct Out {
  SDL_Window* window;
  SDL_Renderer* renderer;
  SDL_Texture* texture;
};

static void present(struct Out* o, const Uint32* pixels) {
  if (o->renderer) {
    SDL_UpdateTexture(o->texture, NULL, pixels, kWidth * 4);
    SDL_RenderCopy(o->renderer, o->texture, NULL, NULL);
    SDL_RenderPresent(o->renderer);
    return;
  }
  SDL_Surface* s = SDL_GetWindowSurface(o->window);
  if (!s) return;
  SDL_LockSurface(s);
  for (int y = 0; y < kHeight && y < s->h; ++y)
    memcpy((Uint8*)s->pixels + y * s->pitch, pixels + y * kWidth, kWidth * 4);
  SDL_UnlockSurface(s);
  SDL_UpdateWindowSurface(o->window);
}

int main(int argc, char** argv) {
  const char* path = "renderer";
  int loop = 0;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--path") && i + 1 < argc)
      path = argv[++i];
    else if (!strcmp(argv[i], "--loop") && i + 1 < argc)
      loop = atoi(argv[++i]);
  }
  /* The window surface is SDL's own 2D path only with this hint: by default SDL backs it
   * with an OpenGL texture. */
  if (strcmp(path, "renderer") != 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "minimal_window: %s\n", SDL_GetError());
    return 1;
  }
  struct Out o = {0};
  o.window = SDL_CreateWindow("Minimal", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                              kHeight, 0);
  if (!o.window) return 1;
  if (strcmp(path, "surface") != 0) {
    o.renderer =
        SDL_CreateRenderer(o.window, -1, strcmp(path, "software") ? 0 : SDL_RENDERER_SOFTWARE);
    if (!o.renderer) return 1;
    o.texture = SDL_CreateTexture(o.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  kWidth, kHeight);
  }
  static Uint32 pixels[kWidth * kHeight];
  int frame = 0;
  fill(pixels, frame);
  present(&o, pixels);
  if (loop > 0) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    /* Only the presents are timed; CPU is all threads' (an OpenGL renderer draws in its own). */
    double wall = 0, cpu = 0;
    for (int i = 0; i < loop; ++i) {
      fill(pixels, ++frame);
      double w0 = now_ms(CLOCK_MONOTONIC), c0 = now_ms(CLOCK_PROCESS_CPUTIME_ID);
      present(&o, pixels);
      wall += now_ms(CLOCK_MONOTONIC) - w0;
      cpu += now_ms(CLOCK_PROCESS_CPUTIME_ID) - c0;
    }
    long rss = -1;
    char line[256];
    FILE* status = fopen("/proc/self/status", "r");
    while (status && fgets(line, sizeof line, status))
      if (!strncmp(line, "VmRSS:", 6)) rss = atol(line + 6);
    if (status) fclose(status);
    printf("%s: %.3f ms wall, %.3f ms CPU per whole-window present, %.1f MB resident\n", path,
           wall / loop, cpu / loop, rss / 1024.0);
    SDL_Quit();
    return 0;
  }
  for (;;) {
    SDL_Event e;
    if (!SDL_WaitEvent(&e)) break;
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_KEYDOWN) {
      fill(pixels, ++frame);
      present(&o, pixels);
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
      present(&o, pixels);
    }
  }
  SDL_Quit();
  return 0;
}
