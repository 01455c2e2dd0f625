// The script injected at document start into every page load of the main view. It defines the frozen
// global `window.qzwHost` (the page's only way to the host) and the page-wide link interception.
#pragma once

namespace host {

// Installs the page side of the host bridge once per document: a second run returns early because
// `window.qzwHost` already exists. `post` turns both a thrown error and a rejected `postMessage`
// promise into a rejection carrying an `Error`. An argument text shorter than 65536 characters
// travels in one message as envelope, newline, raw text. A longer one goes as slices of 262144
// UTF-16 units under an id made from the clock and a counter, each acknowledged before the next is
// sent, then as an `invoke` naming that id with an empty body. The `first` flag tells the host to
// drop parts left under the same id.
inline constexpr const char* kBridgeScript = R"JS((() => {
  'use strict';
  if (window.qzwHost) return;
  const channel = window.webkit.messageHandlers.bridge;
  const asError = (e) => (e instanceof Error ? e : new Error(String(e)));
  const post = (text) => {
    try {
      return channel.postMessage(text).catch((e) => { throw asError(e); });
    } catch (e) {
      return Promise.reject(asError(e));
    }
  };
  const call = (message) => post(JSON.stringify(message));
  // The argument text follows the envelope as it is: not escaped into a second JSON text and parsed
  // only once, by the host. A large one (a whole document) goes in parts of 256 KiB, one after the
  // other, each with every character above ASCII written as its JSON escape (the same JSON, but
  // one-byte text): neither the page nor the host's main loop is held up by one huge message. A large
  // text result is fetched back the same way, part by part, each part an escaped JSON string body.
  const LARGE = 65536;
  const PART = 1 << 18;
  let lastId = 0;
  const asciiOnly = (json) =>
    json.replace(/[\u0080-\uffff]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
  const postInvoke = async (cmd, args) => {
    if (args.length < LARGE) return post(JSON.stringify({ k: 'invoke', cmd }) + '\n' + args);
    const id = `${Date.now()}-${++lastId}`;
    for (let at = 0; at < args.length; at += PART)
      await post(JSON.stringify({ k: 'part', id, first: at === 0 }) + '\n' + asciiOnly(args.slice(at, at + PART)));
    return post(JSON.stringify({ k: 'invoke', cmd, parts: id }) + '\n');
  };
  const fromHost = async (value) => {
    if (!(Array.isArray(value) && value.length === 2 && value[0] === 'qzw-parts')) return value;
    let text = '';
    for (let piece; (piece = await call({ k: 'take', id: value[1] })) !== null; ) text += JSON.parse('"' + piece + '"');
    return text;
  };
  const listeners = new Map();
  const EXTERNAL = new Set(['http:', 'https:', 'mailto:', 'tel:']);

  const host = Object.freeze({
    invoke(cmd, argsJson) {
      if (typeof cmd !== 'string') return Promise.reject(new TypeError('qzwHost.invoke: the command name must be text'));
      const args = argsJson === undefined ? '{}' : argsJson;
      if (typeof args !== 'string') return Promise.reject(new TypeError('qzwHost.invoke: the arguments must be JSON text'));
      return postInvoke(cmd, args).then(fromHost);
    },
    openExternal(url) {
      if (typeof url !== 'string') return Promise.reject(new TypeError('qzwHost.openExternal: the address must be text'));
      return call({ k: 'openExternal', url });
    },
    chooseFolder(title) {
      return call({ k: 'chooseFolder', title: typeof title === 'string' ? title : '' });
    },
    on(event, listener) {
      if (typeof event !== 'string' || typeof listener !== 'function') throw new TypeError('qzwHost.on(event, listener)');
      let set = listeners.get(event);
      if (!set) listeners.set(event, (set = new Set()));
      set.add(listener);
    },
    http() {
      return Promise.reject(new Error('qzwHost.http is not available in this version of the host'));
    },
    credentials: Object.freeze({
      get() { return Promise.reject(new Error('qzwHost.credentials is not available in this version of the host')); },
      set() { return Promise.reject(new Error('qzwHost.credentials is not available in this version of the host')); },
      delete() { return Promise.reject(new Error('qzwHost.credentials is not available in this version of the host')); },
    }),
  });

  const emit = (event, detail) => {
    const set = listeners.get(event);
    if (!set) return;
    for (const listener of [...set]) {
      try { listener(detail); } catch (e) { console.error(e); }
    }
  };
  Object.defineProperty(window, 'qzwHost', { value: host, enumerable: true });
  Object.defineProperty(window, '__qzwHostEmit', { value: emit });

  window.addEventListener('click', (ev) => {
    if (ev.defaultPrevented || ev.button !== 0 || ev.metaKey || ev.altKey) return;
    const link = ev.composedPath().find((n) => n instanceof HTMLAnchorElement);
    if (!link || !link.href) return;
    if (link.target !== '_blank' && !ev.ctrlKey && !ev.shiftKey) return;
    let url;
    try { url = new URL(link.href); } catch { return; }
    if (!EXTERNAL.has(url.protocol)) return;
    ev.preventDefault();
    host.openExternal(url.href).catch(() => {});
  });
})();)JS";

}  // namespace host
