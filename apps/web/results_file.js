// The Hall of Fame beside the picture: saved as a "Fames.wdh" that the desktop game reads,
// and loaded from one (a DOS disk's FAMES.WDH too), its results merged into the browser's
// table by the game's own rule. Once a result is stored the page asks the browser to keep
// its storage for good, so that it is not cleared when the disk runs short.
(function() {
  'use strict';
  var kFileName = 'Fames.wdh';
  var kTableSize = 2580;
  // A table is a few kilobytes; a file far larger is not one and is not read into memory.
  var kLargestFile = 64 * 1024;
  var kRefusals = {
    '-1': 'Das ist keine Hall-of-Fame-Datei: sie besteht aus Einträgen von je 258 Bytes.',
    '-2': 'Diese Datei enthält Einträge, die Kolorix nicht schreibt.',
    '-3': 'Kolorix lädt die Hall of Fame noch. Bitte gleich noch einmal.',
  };
  var status = {persistence: 'not asked', lastMessage: ''};
  window.kolorixResultsFile = status;

  var control = document.getElementById('kolorix-fames');
  if (!control) return;
  var toggle = control.querySelector('.kolorix-fames-toggle');
  var panel = control.querySelector('.kolorix-fames-panel');
  var picker = control.querySelector('input[type=file]');
  var message = control.querySelector('.kolorix-fames-message');

  function tell(text) {
    status.lastMessage = text;
    message.textContent = text;
  }

  function ready() {
    return typeof Module !== 'undefined' && Module.calledRun &&
           typeof Module._kolorix_web_export_results === 'function';
  }

  function exportTable() {
    if (!ready()) return tell(kRefusals['-3']);
    var memory = Module._malloc(kTableSize);
    var size = Module._kolorix_web_export_results(memory);
    var bytes = Module.HEAPU8.slice(memory, memory + size);
    Module._free(memory);
    if (size === 0) return tell(kRefusals['-3']);
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = kFileName;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
    tell('Die Hall of Fame ist als ' + kFileName + ' gesichert.');
  }

  function importBytes(bytes) {
    var memory = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, memory);
    var taken = Module._kolorix_web_import_results(memory, bytes.length);
    Module._free(memory);
    if (taken < 0) return tell(kRefusals[String(taken)]);
    tell(taken === 0 ? 'Alle Ergebnisse dieser Datei stehen schon in der Hall of Fame.'
                     : taken + (taken === 1 ? ' Ergebnis' : ' Ergebnisse') +
                           ' in die Hall of Fame übernommen.');
  }

  function importFile(file) {
    if (!ready()) return tell(kRefusals['-3']);
    if (file.size > kLargestFile) return tell(kRefusals['-1']);
    file.arrayBuffer().then(function(buffer) {
      importBytes(new Uint8Array(buffer));
    }, function() {
      tell('Die Datei ließ sich nicht lesen.');
    });
  }

  // Asked once, after the first result was stored: browsers grant it more readily to a page
  // that is used, and a page without results has nothing to keep.
  window.addEventListener('kolorix-results-stored', function() {
    if (status.persistence !== 'not asked' || !Module._kolorix_web_holds_results()) return;
    if (!navigator.storage || !navigator.storage.persist) {
      status.persistence = 'unavailable';
      return;
    }
    status.persistence = 'asked';
    navigator.storage.persist().then(function(granted) {
      status.persistence = granted ? 'granted' : 'refused';
    }, function() {
      status.persistence = 'refused';
    });
  });

  toggle.addEventListener('click', function() {
    panel.hidden = !panel.hidden;
    toggle.setAttribute('aria-expanded', String(!panel.hidden));
    if (panel.hidden) tell('');
  });
  control.querySelector('.kolorix-fames-save').addEventListener('click', exportTable);
  control.querySelector('.kolorix-fames-load').addEventListener('click', function() {
    picker.click();
  });
  picker.addEventListener('change', function() {
    if (picker.files.length) importFile(picker.files[0]);
    picker.value = '';
  });
  // Keys on the control are its own, not the game's: Enter and Space press its buttons, and
  // the game's listener on the window does not see them.
  control.addEventListener('keydown', function(event) { event.stopPropagation(); });
})();
