// Test page of the end-to-end tests: a note kept in localStorage and saved through the host.
(() => {
  'use strict';
  const KEY = 'qzw_e2e_notiz';
  const notiz = document.getElementById('notiz');
  const status = document.getElementById('status');
  window.closeRequests = 0;
  window.hostReady = false;

  notiz.value = localStorage.getItem(KEY) ?? '';
  notiz.addEventListener('input', () => localStorage.setItem(KEY, notiz.value));

  const host = window.qzwHost;
  if (!host) {
    status.textContent = 'kein Host';
    return;
  }
  host.on('qzw-close-requested', () => {
    window.closeRequests += 1;
  });
  window.saveNote = () => host.invoke('save_db', JSON.stringify({ data: JSON.stringify({ notiz: notiz.value }) }));
  document.getElementById('speichern').addEventListener('click', () => {
    window.saveNote().then(
      () => { status.textContent = 'gespeichert'; },
      (e) => { status.textContent = 'Fehler: ' + e.message; },
    );
  });
  host.invoke('os_user', '{}').then((user) => {
    document.body.dataset.hostUser = user;
    window.hostReady = true;
  });
})();
