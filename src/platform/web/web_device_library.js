// The page side of the browser device (linked with --js-library): the canvas and its
// scaling, the pointer, keyboard and mouse events, Web Audio tones, the waits that suspend
// the program, and the lasting storage of the Hall of Fame in IndexedDB.
//
// The page provides a <canvas id="kolorix-screen"> inside a box that gives it its room, and
// a <pre id="kolorix-text"> for the text screen.

mergeInto(LibraryManager.library, {
  $KolorixPage__deps: ['malloc', 'free'],
  $KolorixPage: {
    width: 640,
    height: 480,
    canvas: null,
    context: null,
    textScreen: null,
    started: false,
    arrow: null,
    cursorScale: 0,
    // The arrow as a cursor at cursorScale; null until the pointer is first shown at it.
    cursor: null,
    pointerShown: false,
    pressMask: 0,
    lastButtons: 0,
    sentButtons: 0,
    pending: null,
    soonQueue: [],
    soonChannel: null,
    audio: null,
    volume: null,
    oscillator: null,
    audioAnchor: null,
    // Seconds each tone is scheduled ahead: longer than the lag the program's tone timeline
    // allows (ToneTimeline::kMaxLagMs), so a switch is never due in the past.
    lookahead: 0.05,
    // What the page can tell about the program, for people and tests: the first picture's
    // time, pictures shown, saves kept, whether it waits for input, whether it has ended,
    // whether the name prompt is shown, the audio context's state and how its resumes went.
    status: {firstFrameMs: null, frames: 0, saves: 0, idle: false, ended: false, typing: false,
             resumes: [], audio: 'none'},

    start: function() {
      if (KolorixPage.started) return KolorixPage.context !== null;
      KolorixPage.started = true;
      window.kolorixStatus = KolorixPage.status;
      KolorixPage.textScreen = document.getElementById('kolorix-text');
      var canvas = document.getElementById('kolorix-screen');
      var context = canvas ? canvas.getContext('2d', {alpha: false}) : null;
      if (!context) return false;
      canvas.width = KolorixPage.width;
      canvas.height = KolorixPage.height;
      KolorixPage.canvas = canvas;
      KolorixPage.context = context;
      KolorixPage.listen(canvas);
      KolorixPage.layout();
      return true;
    },

    listen: function(canvas) {
      var pointer = function(event) { KolorixPage.onPointer(event); };
      // Presses count only when they start on the picture; moves and releases are followed
      // everywhere, so a button let go beside the canvas is still seen released.
      canvas.addEventListener('pointerdown', function(event) {
        KolorixPage.startAudio();
        event.preventDefault();
        if (canvas.setPointerCapture) canvas.setPointerCapture(event.pointerId);
        // A phone opens its keyboard only for a focus inside a touch: a tap on the picture
        // brings it back when it did not come up with the prompt, or was closed.
        if (KolorixPage.status.typing) KolorixPage.field.focus({preventScroll: true});
        pointer(event);
      });
      var field = document.getElementById('kolorix-typing');
      if (field) {
        KolorixPage.field = field;
        KolorixPage.listenForText(field);
      }
      window.addEventListener('pointermove', pointer);
      window.addEventListener('pointerup', pointer);
      window.addEventListener('pointercancel', pointer);
      canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
      window.addEventListener('keydown', function(event) { KolorixPage.onKey(event); });
      window.addEventListener('resize', function() { KolorixPage.layout(); });
      // An on-screen keyboard may shrink only the visual viewport.
      if (window.visualViewport) {
        window.visualViewport.addEventListener('resize', function() { KolorixPage.layout(); });
      }
      // Leaving the page is the window's close button: the program takes its regular end,
      // which saves the Hall of Fame, before the page goes.
      window.addEventListener('pagehide', function() {
        Module['_kolorix_web_quit']();
        KolorixPage.wake(true);
      });
    },

    onPointer: function(event) {
      if (event.pointerType === 'touch') {
        KolorixPage.onTouch(event);
        return;
      }
      var canvas = KolorixPage.canvas;
      var buttons = event.buttons & 7;
      if (event.type === 'pointercancel') buttons = 0;
      var fresh = buttons & ~KolorixPage.lastButtons;
      if (event.target === canvas) KolorixPage.pressMask |= fresh;
      KolorixPage.lastButtons = buttons;
      KolorixPage.pressMask &= buttons;
      KolorixPage.sendPointer(buttons & KolorixPage.pressMask, event.clientX, event.clientY, false);
    },

    // The buttons and position the game reads, the position in CSS pixels of the page. A
    // finger's press reaches the nearest widget within a few millimetres: the program is told
    // how many device pixels a millimetre has, from the 96 CSS pixels an inch CSS defines.
    cssPixelsPerMm: 96 / 25.4,

    sendPointer: function(buttons, clientX, clientY, finger) {
      var canvas = KolorixPage.canvas;
      var before = KolorixPage.sentButtons;
      KolorixPage.sentButtons = buttons;
      // The picture pixel shown on the device pixel under the pointer: the one at that
      // device pixel's centre, as draw() and a whole factor's scaling show it.
      var ratio = window.devicePixelRatio || 1;
      var rect = canvas.getBoundingClientRect();
      // The canvas lies on whole device pixels; the small term absorbs rounding in the
      // CSS pixel values the browser reports.
      var x = Math.floor((clientX - rect.left) * ratio + 1e-6) + 0.5;
      var y = Math.floor((clientY - rect.top) * ratio + 1e-6) + 0.5;
      Module['_kolorix_web_pointer'](buttons, x, y, Math.round(rect.width * ratio),
                                     Math.round(rect.height * ratio),
                                     finger ? KolorixPage.cssPixelsPerMm * ratio : 0);
      // A move matters at once only while a button is held (a press that slides off).
      if (buttons !== before || before !== 0) KolorixPage.wake(false);
    },

    // A finger has no second button: a tap is a left click, a long press without moving
    // is the right button (a peg taken out), and a finger that moves first is a held left
    // button. Until it is clear which, nothing is pressed.
    longPressMs: 500,
    touchSlop: 10,
    touch: null,

    onTouch: function(event) {
      if (!event.isPrimary) return;
      var touch = KolorixPage.touch;
      if (event.type === 'pointerdown') {
        if (event.target !== KolorixPage.canvas) return;
        if (touch) clearTimeout(touch.timer);
        touch = {x: event.clientX, y: event.clientY, buttons: 0, timer: null};
        touch.timer = setTimeout(function() {
          if (KolorixPage.touch !== touch || touch.buttons) return;
          touch.buttons = 2;
          KolorixPage.sendPointer(2, touch.x, touch.y, true);
        }, KolorixPage.longPressMs);
        KolorixPage.touch = touch;
        KolorixPage.sendPointer(0, event.clientX, event.clientY, true);
        return;
      }
      if (!touch) return;
      if (event.type === 'pointermove') {
        var moved = Math.abs(event.clientX - touch.x) + Math.abs(event.clientY - touch.y);
        if (!touch.buttons && moved > KolorixPage.touchSlop) {
          clearTimeout(touch.timer);
          touch.buttons = 1;
          KolorixPage.sendPointer(1, touch.x, touch.y, true);
        }
        if (touch.buttons) KolorixPage.sendPointer(touch.buttons, event.clientX, event.clientY, true);
        return;
      }
      // Up or cancelled. A tap is pressed and let go in one go; the device keeps the press
      // until the game has read it.
      clearTimeout(touch.timer);
      KolorixPage.touch = null;
      if (!touch.buttons && event.type === 'pointerup') {
        KolorixPage.sendPointer(1, touch.x, touch.y, true);
      }
      KolorixPage.sendPointer(0, event.clientX, event.clientY, true);
    },

    onKey: function(event) {
      // After the end every key is the browser's again (Tab to "Noch einmal spielen").
      if (KolorixPage.status.ended) return;
      // Text from an input method or an on-screen keyboard comes as text input instead.
      if (event.isComposing || event.key === 'Dead' || event.key === 'Unidentified' ||
          event.key === 'Process') {
        return;
      }
      KolorixPage.startAudio();
      var altGraph = event.getModifierState && event.getModifierState('AltGraph');
      // With Ctrl, the command key or Alt (and a letter, digit or named key: Option with a
      // Mac's keys types other characters) the key is a browser shortcut.
      var shortcut = (event.ctrlKey && !altGraph) || event.metaKey ||
                     (event.altKey && !altGraph &&
                      (event.key.length > 1 || /^[A-Za-z0-9]$/.test(event.key)));
      if (KolorixPage.typeKey(event.key, shortcut)) event.preventDefault();
    },

    // One key for the game; false when the game does not read it (the browser keeps it).
    typeKey: function(value, shortcut) {
      var size = lengthBytesUTF8(value) + 1;
      var key = _malloc(size);
      stringToUTF8(value, key, size);
      var taken = Module['_kolorix_web_key'](key, shortcut ? 1 : 0);
      _free(key);
      if (taken) KolorixPage.wake(false);
      return !!taken;
    },

    // The invisible field that has the focus while the name prompt is shown. Text typed
    // without a key-down (an input method, an on-screen keyboard, a paste) is taken from it
    // once it is final; keys that arrive as key-downs are cancelled there and never reach
    // the field, so every character arrives once.
    field: null,

    listenForText: function(field) {
      field.addEventListener('beforeinput', function(event) {
        var special = {deleteContentBackward: 'Backspace', insertLineBreak: 'Enter',
                       insertParagraph: 'Enter'}[event.inputType];
        if (!special) return;
        event.preventDefault();
        KolorixPage.typeKey(special, false);
      });
      field.addEventListener('input', function(event) {
        if (!event.isComposing) KolorixPage.takeText();
      });
      field.addEventListener('compositionend', function() { KolorixPage.takeText(); });
    },

    takeText: function() {
      var field = KolorixPage.field;
      var text = field.value;
      field.value = '';
      if (KolorixPage.status.ended) return;
      for (var i = 0; i < text.length;) {
        var character = String.fromCodePoint(text.codePointAt(i));
        i += character.length;
        KolorixPage.typeKey(character, false);
      }
    },

    typing: function(wanted) {
      var field = KolorixPage.field;
      KolorixPage.status.typing = wanted;
      if (KolorixPage.canvas) KolorixPage.layout();
      if (!field) return;
      field.value = '';
      if (wanted) {
        field.focus({preventScroll: true});
      } else {
        field.blur();
      }
    },

    // The picture as large as the window allows, in whole device pixels: a whole factor
    // when that fills most of the window, otherwise the fitted size, drawn "sharp bilinear":
    // as if scaled up by the next whole factor without smoothing and then down to the fitted
    // size with linear filtering, so every picture pixel keeps one width and only the device
    // pixels on its edges mix two colours. Never fewer device pixels than picture pixels: a
    // window smaller than that scrolls. Centred on a whole device pixel.
    wholeShare: 0.85,
    // The box's height without an on-screen keyboard, and the picture row below the name
    // prompt's line.
    restingRoomY: 0,
    nameLineBottom: 460,

    // The last picture shown (640 x 480 RGBA), where the program keeps it (0: none yet) and a
    // view of it; for a fitted size the two picture pixels each device column and row mixes,
    // the picture scaled across (fitted width x 480) and the scaled picture.
    pictureAt: 0,
    picture: null,
    columns: null,
    rows: null,
    across: null,
    scaled: null,

    // The picture's scale and size in device pixels for a room of that many device pixels.
    fit: function(roomX, roomY) {
      var fit = Math.min(roomX / 640, roomY / 480);
      var whole = Math.floor(fit);
      var scale = whole >= 1 && whole >= KolorixPage.wholeShare * fit ? whole : Math.max(1, fit);
      return {scale: scale, fitted: scale !== whole, width: Math.floor(640 * scale),
              height: Math.floor(480 * scale)};
    },

    layout: function() {
      var canvas = KolorixPage.canvas;
      var box = canvas.parentElement;
      var ratio = window.devicePixelRatio || 1;
      var roomX = box.clientWidth * ratio, roomY = box.clientHeight * ratio;
      // A phone's on-screen keyboard, up for the name, takes room from below: the picture
      // keeps the size it had without it and moves up so that the name line stays in view.
      if (!KolorixPage.status.typing) KolorixPage.restingRoomY = roomY;
      roomY = Math.max(roomY, KolorixPage.restingRoomY);
      var size = KolorixPage.fit(roomX, roomY);
      // The Hall of Fame file control sits in the bottom left corner, beside the picture or
      // below it; where the picture would leave room for it on neither side, it keeps a band
      // of its own below the picture rather than cover the game.
      var control = document.getElementById('kolorix-fames');
      if (control && control.offsetWidth) {
        var needX = (control.offsetWidth + 8) * ratio, needY = (control.offsetHeight + 8) * ratio;
        if ((roomX - size.width) / 2 < needX && (roomY - size.height) / 2 < needY) {
          roomY -= needY;
          size = KolorixPage.fit(roomX, roomY);
        }
      }
      var width = size.width, height = size.height;
      // A whole factor the browser scales exactly; a fitted one the page scales itself, on a
      // canvas of one pixel per device pixel, the same everywhere.
      var fitted = size.fitted;
      var backingX = fitted ? width : 640, backingY = fitted ? height : 480;
      if (canvas.width !== backingX || canvas.height !== backingY) {
        canvas.width = backingX;
        canvas.height = backingY;
        KolorixPage.columns = fitted ? KolorixPage.taps(width, 640) : null;
        KolorixPage.rows = fitted ? KolorixPage.taps(height, 480) : null;
        KolorixPage.across = fitted ? new Uint8ClampedArray(width * 480 * 4) : null;
        KolorixPage.scaled = fitted ? KolorixPage.context.createImageData(width, height) : null;
        KolorixPage.draw(KolorixPage.whole);
      }
      canvas.style.width = width / ratio + 'px';
      canvas.style.height = height / ratio + 'px';
      canvas.style.left = Math.max(0, Math.floor((roomX - width) / 2)) / ratio + 'px';
      var top = Math.max(0, Math.floor((roomY - height) / 2));
      // Moved up, the picture reaches below the box: no scroll bar may take room from it.
      box.style.overflow = KolorixPage.status.typing ? 'hidden' : '';
      if (KolorixPage.status.typing) {
        var view = window.visualViewport;
        var visible = (view ? view.offsetTop + view.height : window.innerHeight) * ratio;
        var below = Math.ceil(KolorixPage.nameLineBottom * height / 480) + 8 * ratio;
        top = Math.min(top, Math.floor(visible) - below);
      }
      canvas.style.top = top / ratio + 'px';
      // Browsers refuse cursor images above 128 pixels.
      var cursorScale = Math.min(6, Math.max(1, Math.round(width / ratio / 640)));
      if (cursorScale !== KolorixPage.cursorScale) {
        KolorixPage.cursorScale = cursorScale;
        KolorixPage.cursor = null;
        KolorixPage.applyPointer();
      }
    },

    // For each of `count` device pixels across `pixels` picture pixels: the first picture pixel
    // it shows and the weight (of 256) of the next one. The device pixel's centre is sampled
    // linearly in the picture scaled up by the next whole factor, where only the last and
    // first copy of two neighbouring picture pixels mix.
    taps: function(count, pixels) {
      var factor = Math.ceil(count / pixels);
      var first = new Int32Array(count), weight = new Int32Array(count);
      for (var i = 0; i < count; i++) {
        var at = Math.max(0, (i + 0.5) * pixels * factor / count - 0.5);
        var copy = Math.floor(at);
        var pixel = Math.floor(copy / factor);
        first[i] = pixel;
        var mixed = (copy + 1) % factor === 0 && pixel + 1 < pixels;
        weight[i] = mixed ? Math.round((at - copy) * 256) : 0;
      }
      return {first: first, weight: weight};
    },

    whole: {left: 0, top: 0, right: 640, bottom: 480},

    // The view of the last picture shown, made again when the program's memory has grown
    // (which leaves the old view empty); null before the first picture.
    shownPicture: function() {
      var page = KolorixPage;
      if (!page.pictureAt) return null;
      if (!page.picture || page.picture.buffer !== HEAPU8.buffer) {
        page.picture = new Uint8ClampedArray(HEAPU8.buffer, page.pictureAt, 640 * 480 * 4);
      }
      return page.picture;
    },

    // The device pixels (from, to) that show any of picture pixels from to to - 1.
    span: function(taps, from, to) {
      var first = taps.first, count = first.length, start = 0, end = count;
      while (start < count && first[start] + (taps.weight[start] ? 1 : 0) < from) start++;
      while (end > start && first[end - 1] >= to) end--;
      return {from: start, to: end};
    },

    // Draws the part `area` of the picture (in picture pixels) on the canvas.
    draw: function(area) {
      var page = KolorixPage, picture = page.shownPicture();
      if (!page.context || !picture) return;
      var width = area.right - area.left, height = area.bottom - area.top;
      if (!page.columns) {
        page.context.putImageData(new ImageData(picture, 640, 480), 0, 0, area.left, area.top,
                                  width, height);
        return;
      }
      var columns = page.span(page.columns, area.left, area.right);
      var rows = page.span(page.rows, area.top, area.bottom);
      page.scaleAcross(area.top, area.bottom, columns);
      page.scaleDown(rows, columns);
      page.context.putImageData(page.scaled, 0, 0, columns.from, rows.from,
                                columns.to - columns.from, rows.to - rows.from);
    },

    // Picture rows top to bottom - 1, device columns `columns`, into `across`. Most mixes
    // are of two equal pixels, which are copied whole.
    scaleAcross: function(top, bottom, columns) {
      var page = KolorixPage, source = page.shownPicture(), target = page.across;
      var source32 = new Uint32Array(source.buffer, source.byteOffset, 640 * 480);
      var target32 = new Uint32Array(target.buffer);
      var first = page.columns.first, weight = page.columns.weight, width = first.length;
      for (var y = top; y < bottom; y++) {
        for (var x = columns.from; x < columns.to; x++) {
          var a = y * 640 + first[x], to = y * width + x, w = weight[x];
          if (w === 0 || source32[a] === source32[a + 1]) {
            target32[to] = source32[a];
            continue;
          }
          var from = a * 4, into = to * 4;
          for (var c = 0; c < 4; c++) {
            target[into + c] = (source[from + c] * (256 - w) + source[from + 4 + c] * w + 128) >> 8;
          }
        }
      }
    },

    // The device rows `rows` of the scaled picture from `across`, device columns `columns`.
    scaleDown: function(rows, columns) {
      var page = KolorixPage, source = page.across, target = page.scaled.data;
      var source32 = new Uint32Array(source.buffer), target32 = new Uint32Array(target.buffer);
      var first = page.rows.first, weight = page.rows.weight, width = page.columns.first.length;
      for (var y = rows.from; y < rows.to; y++) {
        var a = first[y] * width, b = a + width, w = weight[y], at = y * width;
        if (w === 0) {
          target32.set(source32.subarray(a + columns.from, a + columns.to), at + columns.from);
          continue;
        }
        for (var x = columns.from; x < columns.to; x++) {
          if (source32[a + x] === source32[b + x]) {
            target32[at + x] = source32[a + x];
            continue;
          }
          for (var c = 0; c < 4; c++) {
            var i = (a + x) * 4 + c, j = (b + x) * 4 + c;
            target[(at + x) * 4 + c] = (source[i] * (256 - w) + source[j] * w + 128) >> 8;
          }
        }
      }
    },

    arrowCursor: function(scale) {
      var arrow = KolorixPage.arrow;
      if (!arrow) return 'default';
      var image = document.createElement('canvas');
      image.width = arrow.width * scale;
      image.height = arrow.height * scale;
      var context = image.getContext('2d');
      for (var y = 0; y < arrow.height; y++) {
        for (var x = 0; x < arrow.width; x++) {
          var argb = arrow.pixels[y * arrow.width + x];
          if ((argb >>> 24) === 0) continue;
          context.fillStyle = 'rgb(' + ((argb >>> 16) & 255) + ',' + ((argb >>> 8) & 255) + ',' +
                              (argb & 255) + ')';
          context.fillRect(x * scale, y * scale, scale, scale);
        }
      }
      return 'url(' + image.toDataURL('image/png') + ') 0 0, default';
    },

    applyPointer: function() {
      var page = KolorixPage;
      if (!page.canvas) return;
      // Drawn and encoded when first needed: the program starts with the pointer hidden, and
      // its first picture need not wait for the cursor's.
      if (page.pointerShown && page.cursor === null) {
        page.cursor = page.arrowCursor(page.cursorScale);
      }
      page.canvas.style.cursor = page.pointerShown ? page.cursor : 'none';
    },

    // Browsers let a page make sound only after the user did something on it.
    startAudio: function() {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      if (!KolorixPage.audio) {
        KolorixPage.audio = new Context();
        KolorixPage.volume = KolorixPage.audio.createGain();
        KolorixPage.volume.gain.value = 0.08;
        KolorixPage.volume.connect(KolorixPage.audio.destination);
        var audio = KolorixPage.audio;
        KolorixPage.status.audio = audio.state;
        audio.onstatechange = function() { KolorixPage.status.audio = audio.state; };
      }
      // A context the page put to rest wakes with its next tone, not with every key.
      if (KolorixPage.audio.state === 'suspended' && !KolorixPage.resting) {
        KolorixPage.audio.resume();
      }
      KolorixPage.restSoon();
    },

    // A running audio context costs the browser's audio service and the page some processor
    // time even when silent: after this long without a tone it is suspended, and the next
    // tone resumes it. The switches in the meantime wait and are played on the resumed clock;
    // as long as resuming takes less than the lookahead, they sound on time.
    restAfterMs: 2000,
    restTimer: null,
    resting: false,
    waking: null,

    restSoon: function() {
      clearTimeout(KolorixPage.restTimer);
      KolorixPage.restTimer = setTimeout(function() {
        var audio = KolorixPage.audio;
        if (!audio || audio.state !== 'running' || KolorixPage.sounding > 0) return;
        KolorixPage.resting = true;
        audio.suspend();
      }, KolorixPage.restAfterMs);
    },

    wakeAudio: function(hertz, atMs) {
      var page = KolorixPage;
      if (page.waking) {
        page.waking.push([hertz, atMs]);
        return;
      }
      page.waking = [[hertz, atMs]];
      var asked = performance.now();
      var waking = page.waking;
      // A resume that does not come soon is given up: the tones meanwhile are not heard, and
      // the next one tries again.
      var giveUpMs = page.lookahead * 1000 * 4;
      var giveUp = setTimeout(function() {
        if (page.waking !== waking) return;
        page.waking = null;
        page.status.resumes.push({resumeMs: giveUpMs, lateMs: giveUpMs, gaveUp: true});
      }, giveUpMs);
      page.audio.resume().then(function() {
        clearTimeout(giveUp);
        page.resting = false;
        if (page.waking !== waking) return;
        var switches = page.waking;
        page.waking = null;
        var late = 0;
        switches.forEach(function(change, index) {
          page.tone(change[0], change[1]);
          // How much later the first tone starts than on a running context.
          if (index === 0) late = page.lastStart - (change[1] + page.lookahead * 1000);
        });
        page.status.resumes.push({resumeMs: performance.now() - asked, lateMs: Math.max(0, late)});
      }, function() {
        clearTimeout(giveUp);
        if (page.waking === waking) page.waking = null;
      });
    },

    // Performance-clock milliseconds to audio-clock seconds, on one anchor so that every
    // tone keeps its length; a new anchor only when the clocks have drifted apart.
    audioTime: function(atMs) {
      var audio = KolorixPage.audio;
      var at = KolorixPage.audioAnchor === null
                   ? -1
                   : KolorixPage.audioAnchor + atMs / 1000 + KolorixPage.lookahead;
      var now = audio.currentTime;
      if (at < now || at > now + 4 * KolorixPage.lookahead + 0.1) {
        KolorixPage.audioAnchor = now - performance.now() / 1000;
        at = KolorixPage.audioAnchor + atMs / 1000 + KolorixPage.lookahead;
      }
      return Math.max(at, now);
    },

    sounding: 0,
    lastStart: null,

    tone: function(hertz, atMs) {
      var audio = KolorixPage.audio;
      if (!audio) return;
      KolorixPage.sounding = hertz;
      if (KolorixPage.resting || KolorixPage.waking) {
        if (hertz > 0 || KolorixPage.waking) KolorixPage.wakeAudio(hertz, atMs);
        return;
      }
      if (audio.state !== 'running') return;
      if (hertz <= 0) KolorixPage.restSoon();
      var at = KolorixPage.audioTime(atMs);
      // When it starts, on the performance clock.
      KolorixPage.lastStart = performance.now() + (at - audio.currentTime) * 1000;
      if (KolorixPage.oscillator) {
        KolorixPage.oscillator.stop(at);
        KolorixPage.oscillator = null;
      }
      if (hertz <= 0) return;
      var oscillator = audio.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = hertz;
      oscillator.connect(KolorixPage.volume);
      oscillator.start(at);
      KolorixPage.oscillator = oscillator;
    },

    // Runs `resume` after the page had its turn, without the clamping of nested timers.
    soon: function(resume) {
      if (!KolorixPage.soonChannel) {
        KolorixPage.soonChannel = new MessageChannel();
        KolorixPage.soonChannel.port1.onmessage = function() {
          var queue = KolorixPage.soonQueue;
          KolorixPage.soonQueue = [];
          queue.forEach(function(run) { run(); });
        };
      }
      KolorixPage.soonQueue.push(resume);
      KolorixPage.soonChannel.port2.postMessage(0);
    },

    sleep: function(ms, wakeOnInput, wakeUp) {
      var pending = {wakeOnInput: wakeOnInput, timer: null};
      pending.resume = function() {
        if (KolorixPage.pending !== pending) return;
        KolorixPage.pending = null;
        KolorixPage.status.idle = false;
        if (pending.timer !== null) clearTimeout(pending.timer);
        wakeUp();
      };
      KolorixPage.pending = pending;
      KolorixPage.status.idle = wakeOnInput;
      // With nothing due the page keeps no timer at all: only input or the page going ends
      // the wait (a timer would wake the page for nothing, and an infinite one fires at once).
      if (ms === Infinity) return;
      if (ms > 0) {
        pending.timer = setTimeout(pending.resume, ms);
      } else {
        KolorixPage.soon(pending.resume);
      }
    },

    // Input ends an idle wait at once; `always` ends any wait (the page is going).
    wake: function(always) {
      var pending = KolorixPage.pending;
      if (pending && (always || pending.wakeOnInput)) pending.resume();
    },
  },

  $KolorixStorage__deps: ['$FS', '$KolorixPage', 'malloc', 'free'],
  $KolorixStorage: {
    directory: '/kolorix',
    path: '/kolorix/Fames.wdh',
    // The database's store of files (the page opens the database and makes the store).
    storeName: 'FILE_DATA',
    database: null,
    // The file as this tab knows it stored: the table the game's file descends from.
    known: null,
    // How many of the game's results that table holds; the later ones are carried into the
    // merge, since a table cannot show a result equal to the entry it pushed out.
    knownResults: 0,
    // A tab's saves that are not stored yet wait in localStorage (written at once, even
    // while the page goes or just before the browser dies); the next visit stores them. The
    // page looks for them by this prefix as it loads, and asks for the lock below by its name
    // (index.html).
    journalPrefix: 'kolorix-unsaved-',
    journalKey: null,
    adopted: [],
    busy: false,
    again: false,

    // As soon as the script runs (while the WebAssembly may still be compiling), and before
    // the program starts: the stored file read, and the saves of visits that ended before they
    // were stored taken over.
    mount: function() {
      var storage = KolorixStorage;
      storage.journalKey = storage.journalPrefix + Date.now().toString(36) +
                           Math.random().toString(36).slice(2);
      addRunDependency('kolorix-storage');
      var started = function() { removeRunDependency('kolorix-storage'); };
      storage.open(function(database) {
        if (!database) {
          console.warn('Kolorix: this browser keeps no files; the Hall of Fame lasts one visit.');
          storage.giveBackStartLock();
          started();
          return;
        }
        storage.database = database;
        var load = function(adopt, release) {
          storage.read(function(bytes) {
            storage.known = bytes;
            if (adopt) storage.adoptJournals();
            release();
            started();
          });
        };
        // With no earlier visit's saves waiting (the usual start) there is nothing to take
        // over, and a save another tab notes after this look is stored by that tab: the table
        // is read without waiting for the lock.
        if (storage.journalsWaiting()) {
          storage.lockedFromStart(function(release) { load(true, release); });
        } else {
          storage.giveBackStartLock();
          load(false, function() {});
        }
      });
    },

    // Once the program's memory is there: the stored file into the current directory.
    place: function() {
      var storage = KolorixStorage;
      FS.mkdir(storage.directory);
      FS.chdir(storage.directory);
      if (storage.known) FS.writeFile(storage.path, storage.known);
    },

    // The keys of every tab's journal in localStorage (which may throw).
    journalKeys: function() {
      var keys = [];
      for (var i = 0; i < localStorage.length; i++) {
        var key = localStorage.key(i);
        if (key.indexOf(KolorixStorage.journalPrefix) === 0) keys.push(key);
      }
      return keys;
    },

    journalsWaiting: function() {
      try {
        return KolorixStorage.journalKeys().length > 0;
      } catch (error) {
        // The locked path tries again and warns.
        return true;
      }
    },

    // Called with the lock held: other visits' unstored saves become this tab's, in its own
    // journal, so that exactly one tab stores each.
    adoptJournals: function() {
      var storage = KolorixStorage;
      try {
        var keys = storage.journalKeys();
        keys.forEach(function(key) {
          storage.adopted = storage.adopted.concat(JSON.parse(localStorage.getItem(key)) || []);
        });
        if (keys.length) localStorage.setItem(storage.journalKey, JSON.stringify(storage.adopted));
        keys.forEach(function(key) { localStorage.removeItem(key); });
      } catch (error) {
        console.warn('Kolorix: unstored results of an earlier visit could not be read.', error);
      }
    },

    // Once the program's runtime is up and before the game loads its file: the adopted
    // results go into the file, which is then stored.
    takeAdopted: function() {
      var storage = KolorixStorage;
      if (!storage.adopted.length) return;
      var now = storage.fileBytes();
      storage.adopted.forEach(function(save) {
        // Saves kept before results were carried have none: the merge finds them again.
        var results = save.results === undefined ? null
                                                 : storage.decode(save.results) || new Uint8Array(0);
        now = storage.merge(now, storage.decode(save.earlier), storage.decode(save.now), results);
      });
      storage.adopted = [];
      FS.writeFile(storage.path, now);
      storage.save();
    },

    // The game wrote its file: into the journal at once, then merged into what is stored.
    save: function() {
      var storage = KolorixStorage;
      if (!storage.database) return;
      if (storage.busy) {
        storage.again = true;
        return;
      }
      var now = storage.fileBytes();
      if (!now) return;
      var earlier = storage.known;
      var count = Module['_kolorix_web_result_count']();
      var results = storage.resultsFrom(storage.knownResults);
      storage.writeJournal([{earlier: storage.encode(earlier), now: storage.encode(now),
                             results: storage.encode(results) || ''}]);
      storage.busy = true;
      storage.locked(function(release) {
        var finish = function() {
          release();
          storage.busy = false;
          if (storage.again) {
            storage.again = false;
            storage.save();
          }
        };
        // A tab that started meanwhile took this save over and stores it.
        if (!storage.journalStands()) {
          storage.known = now;
          storage.knownResults = count;
          finish();
          return;
        }
        storage.read(function(stored, failed) {
          // The journal stays and is stored by the next save or visit.
          if (failed) return finish();
          var merged =
              storage.same(stored, earlier) ? now : storage.merge(stored, earlier, now, results);
          storage.put(merged, function(kept) {
            if (kept) {
              storage.removeJournal();
              KolorixPage.status.saves++;
              window.dispatchEvent(new CustomEvent('kolorix-results-stored'));
              // The game goes on from the merged table, unless it wrote again meanwhile.
              var current = storage.fileBytes();
              storage.knownResults = count;
              if (storage.same(current, now)) {
                if (!storage.same(merged, now)) FS.writeFile(storage.path, merged);
                storage.known = merged;
              } else {
                storage.known = now;
              }
            }
            finish();
          });
        });
      });
    },

    // Runs `work(release)` while no other tab of the game works on the stored file.
    locked: function(work) {
      var started = false;
      var run = function(release) {
        started = true;
        work(release);
      };
      if (!navigator.locks || !navigator.locks.request) return run(function() {});
      navigator.locks.request('kolorix-hall-of-fame', function() {
        return new Promise(run);
      }).catch(function() {
        // No locks for this page (opened from a file): one tab is the usual case there.
        if (!started) run(function() {});
      });
    },

    // The page asks for the lock as it loads (index.html) when it finds saves to take over,
    // since the browser takes a while to grant it: `work(release)` runs under that lock, or
    // under one asked for now where the page has none.
    lockedFromStart: function(work) {
      var asked = Module['storageLock'];
      if (!asked) return KolorixStorage.locked(work);
      asked.then(function(release) {
        if (release) {
          work(release);
        } else {
          KolorixStorage.locked(work);
        }
      });
    },

    // The lock the page asked for, not needed after all: other tabs store without waiting.
    giveBackStartLock: function() {
      var asked = Module['storageLock'];
      if (asked) asked.then(function(release) { if (release) release(); });
    },

    // The page opens the database as it loads (index.html), so that it is ready sooner; a
    // page that opens none keeps the Hall of Fame for one visit.
    open: function(done) {
      var opened = Module['database'];
      if (!opened) return done(null);
      opened.then(done, function() { done(null); });
    },

    read: function(done) {
      var storage = KolorixStorage;
      try {
        var get = storage.database.transaction([storage.storeName], 'readonly')
                      .objectStore(storage.storeName).get(storage.path);
        get.onsuccess = function() {
          var entry = get.result;
          done(entry && entry.contents ? new Uint8Array(entry.contents) : null, false);
        };
        get.onerror = function(event) {
          event.preventDefault();
          done(null, true);
        };
      } catch (error) {
        done(null, true);
      }
    },

    put: function(bytes, done) {
      var storage = KolorixStorage;
      try {
        var transaction = storage.database.transaction([storage.storeName], 'readwrite');
        transaction.objectStore(storage.storeName)
            .put({timestamp: new Date(), mode: 33206, contents: bytes}, storage.path);
        transaction.oncomplete = function() { done(true); };
        transaction.onabort = function() {
          console.warn('Kolorix: the Hall of Fame could not be kept.', transaction.error);
          done(false);
        };
      } catch (error) {
        console.warn('Kolorix: the Hall of Fame could not be kept.', error);
        done(false);
      }
    },

    // The stored table with `results` (records), or without them the results of `earlier` ->
    // `now`, inserted by the game's rule.
    merge: function(stored, earlier, now, results) {
      var tables = [stored, earlier, now, results];
      var size = 0;
      tables.forEach(function(bytes) { size += bytes ? bytes.length : 0; });
      var memory = _malloc(size + 2580);
      var at = memory, places = [];
      tables.forEach(function(bytes) {
        places.push(at);
        if (bytes) HEAPU8.set(bytes, at);
        at += bytes ? bytes.length : 0;
      });
      var length = Module['_kolorix_web_merge_results'](
          places[0], stored ? stored.length : 0, places[1], earlier ? earlier.length : 0,
          places[2], now ? now.length : 0, places[3], results ? results.length : -1, at);
      var merged = HEAPU8.slice(at, at + length);
      _free(memory);
      return merged;
    },

    // The game's results from number `first` on, as records.
    resultsFrom: function(first) {
      var count = Module['_kolorix_web_result_count']() - first;
      if (count <= 0) return new Uint8Array(0);
      var memory = _malloc(count * 258);
      var written = Module['_kolorix_web_results_from'](first, memory);
      var records = HEAPU8.slice(memory, memory + written * 258);
      _free(memory);
      return records;
    },

    fileBytes: function() {
      try {
        return FS.readFile(KolorixStorage.path);
      } catch (error) {
        return null;
      }
    },

    same: function(a, b) {
      if (!a || !b) return a === b;
      if (a.length !== b.length) return false;
      for (var i = 0; i < a.length; i++) {
        if (a[i] !== b[i]) return false;
      }
      return true;
    },

    encode: function(bytes) {
      if (!bytes) return null;
      var text = '';
      for (var i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      return btoa(text);
    },

    decode: function(text) {
      if (!text) return null;
      var chars = atob(text);
      var bytes = new Uint8Array(chars.length);
      for (var i = 0; i < chars.length; i++) bytes[i] = chars.charCodeAt(i);
      return bytes;
    },

    writeJournal: function(saves) {
      try {
        localStorage.setItem(KolorixStorage.journalKey, JSON.stringify(saves));
      } catch (error) {
        console.warn('Kolorix: the results could not be noted for the next visit.', error);
      }
    },

    journalStands: function() {
      try {
        return localStorage.getItem(KolorixStorage.journalKey) !== null;
      } catch (error) {
        return true;
      }
    },

    removeJournal: function() {
      try {
        localStorage.removeItem(KolorixStorage.journalKey);
      } catch (error) {
      }
    },
  },

  kolorix_web_canvas_ready__deps: ['$KolorixPage'],
  kolorix_web_canvas_ready: function() {
    return KolorixPage.start() ? 1 : 0;
  },

  kolorix_web_show_canvas__deps: ['$KolorixPage'],
  kolorix_web_show_canvas: function(shown) {
    if (KolorixPage.canvas) KolorixPage.canvas.hidden = !shown;
    if (KolorixPage.textScreen) KolorixPage.textScreen.hidden = !!shown;
    if (shown && KolorixPage.canvas) KolorixPage.layout();
  },

  kolorix_web_present__deps: ['$KolorixPage'],
  kolorix_web_present: function(rgba, x, y, width, height) {
    var page = KolorixPage;
    if (page.pictureAt !== rgba) page.picture = null;
    page.pictureAt = rgba;
    if (width > 0 && height > 0) page.draw({left: x, top: y, right: x + width, bottom: y + height});
    if (page.status.firstFrameMs === null) page.status.firstFrameMs = performance.now();
    page.status.frames++;
  },

  kolorix_web_set_arrow__deps: ['$KolorixPage'],
  kolorix_web_set_arrow: function(argb, width, height) {
    KolorixPage.arrow = {
      width: width,
      height: height,
      pixels: HEAPU32.slice(argb >> 2, (argb >> 2) + width * height),
    };
    KolorixPage.cursorScale = 0;
    if (KolorixPage.canvas) KolorixPage.layout();
  },

  kolorix_web_show_pointer__deps: ['$KolorixPage'],
  kolorix_web_show_pointer: function(shown) {
    KolorixPage.pointerShown = !!shown;
    KolorixPage.applyPointer();
  },

  kolorix_web_wait__deps: ['$KolorixPage'],
  kolorix_web_wait__sig: 'vdi',
  kolorix_web_wait: function(ms, wakeOnInput) {
    return Asyncify.handleSleep(function(wakeUp) {
      KolorixPage.sleep(ms, !!wakeOnInput, wakeUp);
    });
  },

  kolorix_web_typing__deps: ['$KolorixPage'],
  kolorix_web_typing: function(wanted) {
    KolorixPage.typing(!!wanted);
  },

  kolorix_web_tone__deps: ['$KolorixPage'],
  kolorix_web_tone: function(hertz, atMs) {
    KolorixPage.tone(hertz, atMs);
  },

  kolorix_web_time_of_day: function() {
    var now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 100 +
           Math.floor(now.getMilliseconds() / 10);
  },

  kolorix_web_text_line__deps: ['$KolorixPage'],
  kolorix_web_text_line: function(utf8) {
    var line = UTF8ToString(utf8);
    if (KolorixPage.textScreen) KolorixPage.textScreen.textContent += line + '\n';
    else console.log(line);
  },

  kolorix_web_files_changed__deps: ['$KolorixStorage'],
  kolorix_web_files_changed__postset:
      'KolorixStorage.mount();' +
      'addOnPreRun(function() { KolorixStorage.place(); });' +
      'addOnPreMain(function() { KolorixStorage.takeAdopted(); });',
  kolorix_web_files_changed: function() {
    KolorixStorage.save();
  },

  // Flushing a file reaches memory only; the Hall of Fame reaches IndexedDB when the program
  // says its files changed, which is what makes a save last.
  fd_sync__deps: ['$FS'],
  fd_sync: function(fd) {
    return FS.getStream(fd) ? 0 : {{{ cDefine('EBADF') }}};
  },

  kolorix_web_program_ended__deps: ['$KolorixPage'],
  kolorix_web_program_ended: function() {
    KolorixPage.status.ended = true;
    window.dispatchEvent(new CustomEvent('kolorix-ended'));
  },
});
