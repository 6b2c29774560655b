// Runs in the page before the game's main(): the data folder on lasting storage, and sound
// that may start once the player has touched the page.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // Saved progress: the data folder is IndexedDB-backed (IDBFS). main() waits until its
  // contents are read back; afterwards it is written back a moment after every change the
  // store makes, every few seconds, and whenever the page is hidden or closed.
  var root = '/data';
  FS.mkdir(root);
  FS.mount(IDBFS, {}, root);
  ENV['XDG_DATA_HOME'] = root;
  addRunDependency('quolt-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('Saved progress could not be read from the browser (' + err + '); starting fresh.');
    removeRunDependency('quolt-data');
  });

  var busy = false, again = false, timer = null;
  function persist() {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('Saved progress could not be written to the browser: ' + err);
      if (again) { again = false; persist(); }
    });
  }
  Module['quoltPersist'] = persist;
  Module['quoltPersistSoon'] = function () {
    if (timer === null) timer = setTimeout(function () { timer = null; persist(); }, 250);
  };
  setInterval(persist, 4000);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') persist();
  });
  window.addEventListener('pagehide', persist);

  // Browsers keep sound suspended until the first touch, click or key.
  function resumeAudio() {
    var sdl = Module['SDL2'];
    var ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    if (ctx && ctx.state !== 'suspended') {
      ['pointerdown', 'touchend', 'keydown', 'mousedown'].forEach(function (t) {
        document.removeEventListener(t, resumeAudio, true);
      });
    }
  }
  ['pointerdown', 'touchend', 'keydown', 'mousedown'].forEach(function (t) {
    document.addEventListener(t, resumeAudio, true);
  });
});
