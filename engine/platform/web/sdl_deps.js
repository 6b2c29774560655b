// SDL2 built by hand (not emscripten's own port) calls these runtime helpers from its
// JavaScript; they are pulled into the page here.
mergeInto(LibraryManager.library, {
  quolt_sdl_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  quolt_sdl_deps: function () {},
});
