// The documents view: search, the template catalogue grouped by category, the own documents and
// the document register. Rows carry their keys in data- attributes; handlers live in aktionen.ts.
import { zeigeDatumText } from '../core/datum';
import { html, type Markup } from '../core/html';
import { byId, setMarkup, setText } from '../core/dom';
import { T, TD, etikett } from '../core/texte';
import { state } from '../core/state';
import { fmtDateTimeShort } from '../masterdata';
import {
  DOC_KATEGORIE_ORDER,
  dataDocs,
  docKategorie,
  docsAvailable,
  normbezugAnzeige,
  type DocKategorie,
  type DocVorlage,
} from './vorlagen';
import {
  DOC_META_STATUS,
  customDocs,
  docListGefuehrt,
  docMetaTitle,
  ensureDocMeta,
  getDocWork,
  type DocMetaFeld,
} from './arbeitskopien';
import { vdsSchicht } from './edition';

export const DOCREG_KEY = '__docreg';
const DOCREG_BREITEN = [200, 150, 80, 120, 112, 112, 150] as const;
const DOCREG_FELDER: readonly (DocMetaFeld | null)[] = [
  null,
  null,
  'version',
  'status',
  'letztePruefung',
  'naechstePruefung',
  'verantwortlich',
];

let suchText = '';

const kategorieLabel = (k: DocKategorie): string => etikett('dokkategorie', k);

/** The state line of a template row. */
function zustandText(file: string): string {
  const work = getDocWork(file);
  if (!work) return T('doc.state.notCreated');
  if (!work.updated) return T('doc.state.inProgress');
  return T('doc.state.created', 'erstellt · {p1}', { p1: fmtDateTimeShort(work.updated) });
}

function vorlageZeileHTML(d: DocVorlage): Markup {
  const norm = normbezugAnzeige(d.normbezug, vdsSchicht());
  const kat = kategorieLabel(docKategorie(d));
  const adopted = getDocWork(d.file) !== null;
  const such = [d.title, norm, kat, d.file].join(' ').toLowerCase();
  return html`<div class="doc-row" data-doc-row data-file="${d.file}" data-search="${such}">
    <span class="doc-icon" aria-hidden="true">📄</span>
    <div class="doc-main">
      <div class="doc-title">${d.title}</div>
      ${norm ? html`<div class="doc-norm">${norm}</div>` : ''}
      <div class="doc-state${adopted ? ' ok' : ''}">${zustandText(d.file)}</div>
    </div>
    <div class="doc-actions">
      <button type="button" class="btn btn-small" data-action="doc-view" data-file="${d.file}" data-mode="leer">
        ${T('doc.btn.template')}
      </button>
      <button type="button" class="btn btn-small" data-action="doc-view" data-file="${d.file}" data-mode="beispiel">
        ${T('doc.btn.example')}
      </button>
      ${
        adopted
          ? html`<button type="button" class="btn btn-small btn-primary" data-action="doc-edit" data-file="${d.file}">
                ${T('doc.btn.edit')}
              </button>
              <button type="button" class="btn btn-small" data-action="doc-word" data-file="${d.file}">
                ${T('doc.btn.word')}
              </button>
              <button type="button" class="btn btn-small" data-action="doc-pdf" data-file="${d.file}">
                ${T('doc.btn.pdf')}
              </button>`
          : html`<button type="button" class="btn btn-small btn-primary" data-action="doc-adopt" data-file="${d.file}">
              ${T('doc.btn.adopt')}
            </button>`
      }
    </div>
  </div>`;
}

function gruppenHTML(): Markup {
  const gruppen = new Map<DocKategorie, DocVorlage[]>();
  for (const d of dataDocs()) {
    const k = docKategorie(d);
    const list = gruppen.get(k) ?? [];
    list.push(d);
    gruppen.set(k, list);
  }
  return html`${DOC_KATEGORIE_ORDER.filter((k) => gruppen.has(k)).map((k) => {
    const list = gruppen.get(k) ?? [];
    return html`<details class="doc-group" data-doc-group data-kat="${k}">
      <summary>${kategorieLabel(k)} <span class="doc-count">${list.length}</span></summary>
      ${list.map(vorlageZeileHTML)}
    </details>`;
  })}`;
}

function eigeneHTML(): Markup {
  const own = customDocs();
  return html`<details class="doc-group doc-own" data-doc-group data-own open>
    <summary>${T('doc.own.title')} <span class="doc-count">${own.length}</span></summary>
    <div class="doc-own-add">
      <button type="button" class="btn btn-small btn-primary lm-hide" data-action="doc-custom-add">
        ${T('doc.own.add')}
      </button>
    </div>
    ${
      own.length === 0
        ? html`<p class="muted doc-own-none">${T('doc.own.none')}</p>`
        : own.map(
            (c) =>
              html`<div
                class="doc-row"
                data-doc-row
                data-own-row
                data-file="${c.key}"
                data-search="${[c.title, T('doc.reg.own'), c.key].join(' ').toLowerCase()}"
              >
                <span class="doc-icon" aria-hidden="true">📝</span>
                <div class="doc-main">
                  <div class="doc-title">${c.title || c.key}</div>
                  <div class="doc-norm">${T('doc.own.line')}</div>
                  <div class="doc-state">
                    ${
                      c.updated
                        ? T('doc.own.changed', 'zuletzt geändert: {p1}', { p1: fmtDateTimeShort(c.updated) })
                        : T('doc.own.new')
                    }
                  </div>
                </div>
                <div class="doc-actions">
                  <button type="button" class="btn btn-small btn-primary" data-action="doc-edit" data-file="${c.key}">
                    ${T('doc.btn.edit')}
                  </button>
                  <button type="button" class="btn btn-small" data-action="doc-word" data-file="${c.key}">
                    ${T('doc.btn.word')}
                  </button>
                  <button type="button" class="btn btn-small" data-action="doc-pdf" data-file="${c.key}">
                    ${T('doc.btn.pdf')}
                  </button>
                  <button
                    type="button"
                    class="btn btn-small btn-danger lm-hide"
                    data-action="doc-custom-del"
                    data-file="${c.key}"
                  >
                    ${T('doc.btn.delete')}
                  </button>
                </div>
              </div>`,
          )
    }
  </details>`;
}

/** Stored width of a register column, else its default. */
export function docRegBreite(idx: number): number {
  const all = state.settings['regcolwidth'] as Record<string, unknown> | undefined;
  const mine = all?.[DOCREG_KEY] as Record<string, unknown> | undefined;
  const v = Number(mine?.[String(idx)]);
  return Number.isFinite(v) && v >= 40 && v <= 1200 ? v : (DOCREG_BREITEN[idx] ?? 120);
}

function registerZeileHTML(file: string): Markup {
  const meta = ensureDocMeta(file);
  const title = docMetaTitle(file);
  const tpl = dataDocs().find((d) => d.file === file);
  const own = !tpl && customDocs().some((c) => c.key === file);
  const kat = tpl ? kategorieLabel(docKategorie(tpl)) : own ? T('doc.reg.own') : T('doc.reg.other');
  const feldHTML = (feld: DocMetaFeld): Markup => {
    if (feld === 'status') {
      return html`<select
        class="doc-meta"
        data-change="doc-meta-commit"
        data-file="${file}"
        data-feld="status"
        data-lm-lock
        aria-label="${T('doc.reg.col.status')}"
      >
        ${DOC_META_STATUS.map(
          (s) => html`<option value="${s}" ${meta.status === s ? 'selected' : ''}>${etikett('dokstatus', s)}</option>`,
        )}
      </select>`;
    }
    const datum = feld === 'letztePruefung' || feld === 'naechstePruefung';
    return html`<input
      type="text"
      class="doc-meta"
      data-input="doc-meta"
      data-focus="doc-meta-focus"
      data-blur="doc-meta-commit"
      data-file="${file}"
      data-feld="${feld}"
      data-lm-lock
      value="${datum ? zeigeDatumText(meta[feld]) : meta[feld]}"
      aria-label="${T('doc.reg.col.' + feld)}"
      ${datum ? html`placeholder="${T('doc.reg.datePh')}" title="${T('doc.reg.dateHint')}"` : ''}
    />`;
  };
  return html`<tr data-reg-row data-file="${file}" data-search="${[title, kat, file].join(' ').toLowerCase()}">
    <td>
      <button
        type="button"
        class="doc-link"
        data-action="doc-reg-open"
        data-file="${file}"
        title="${T('doc.reg.openTip')}"
      >
        ${title}
      </button>
    </td>
    <td>${kat}</td>
    ${DOCREG_FELDER.slice(2).map((f) => html`<td>${f ? feldHTML(f) : ''}</td>`)}
    <td class="doc-del">
      <button
        type="button"
        class="btn btn-small btn-danger lm-hide"
        data-action="doc-reg-del"
        data-file="${file}"
        title="${T('doc.reg.delTip')}"
        aria-label="${T('doc.reg.delTip')}"
      >
        ✖
      </button>
    </td>
  </tr>`;
}

/** The document register card. */
export function docRegisterHTML(): Markup {
  const keys = docListGefuehrt();
  const spalten = ['document', 'category', 'version', 'status', 'letztePruefung', 'naechstePruefung', 'verantwortlich'];
  return html`<div class="card doc-register" id="docRegister">
    <h2>${T('doc.reg.title')} <span class="doc-count">${keys.length}</span></h2>
    <p class="muted">${T('doc.reg.hint')}</p>
    <div class="doc-mass">
      <button type="button" class="btn btn-primary lm-hide" data-action="doc-adopt-all" title="${T('doc.reg.massTip')}">
        ⚡ ${T('doc.reg.massBtn')}
      </button>
      <span class="doc-warn">⚠ ${TD('doc.reg.warn', '', { p1: String(dataDocs().length) })}</span>
    </div>
    ${
      keys.length === 0
        ? html`<p class="muted doc-reg-none">${T('doc.reg.none')}</p>`
        : html`<div class="doc-reg-scroll">
            <table class="tbl doc-reg">
              <colgroup>
                ${spalten.map((_s, i) => html`<col data-col="${i}" style="${'width:' + docRegBreite(i) + 'px'}" />`)}
                <col style="width:56px" />
              </colgroup>
              <thead>
                <tr>
                  ${spalten.map(
                    (s, i) =>
                      html`<th data-col="${i}">
                        ${T('doc.reg.col.' + s)}<span
                          class="doc-col-grip"
                          data-col-grip="${i}"
                          aria-hidden="true"
                        ></span>
                      </th>`,
                  )}
                  <th>${T('doc.reg.col.delete')}</th>
                </tr>
              </thead>
              <tbody>
                ${keys.map(registerZeileHTML)}
              </tbody>
            </table>
          </div>`
    }
  </div>`;
}

/** Builds the documents view. */
export function renderDokumente(): void {
  const root = byId('view-dokumente');
  if (!root) return;
  if (!docsAvailable()) {
    setMarkup(
      root,
      html`<div class="card">
        <h2>${T('doc.head.title')}</h2>
        <p class="muted">${T('doc.empty')}</p>
      </div>`,
    );
    return;
  }
  setMarkup(
    root,
    html`<div class="card doc-head">
        <h2>${T('doc.head.title')}</h2>
        <p class="muted">${T('doc.head.intro')}</p>
        <div class="toolbar doc-search">
          <input
            type="search"
            id="docSearch"
            data-input="doc-search"
            value="${suchText}"
            placeholder="${T('doc.search.ph')}"
            aria-label="${T('doc.search.ph')}"
          />
          <span id="docSearchCount" class="muted small"></span>
          <button type="button" class="btn btn-small" id="docSearchReset" data-action="doc-search-reset">
            ${T('doc.search.reset')}
          </button>
        </div>
        <div id="docSearchNone" class="doc-none" hidden>
          ${T('doc.search.none')}
          <button type="button" class="btn btn-small" data-action="doc-search-reset">${T('doc.search.reset')}</button>
        </div>
      </div>
      <div class="card doc-catalogue">
        <h2>${T('doc.tpl.title')} <span class="doc-count">${dataDocs().length}</span></h2>
        ${gruppenHTML()} ${eigeneHTML()}
      </div>
      ${docRegisterHTML()}`,
  );
  applyDocSearch();
}

/** Sets the query (kept in memory only) and applies it. */
export function setDocSearch(q: string): void {
  suchText = q;
  applyDocSearch();
}

/** Hides rows that do not match without redrawing, so the search field keeps its focus. */
export function applyDocSearch(): void {
  const root = byId('view-dokumente');
  if (!root) return;
  const q = suchText.trim().toLowerCase();
  let treffer = 0;
  root.querySelectorAll<HTMLElement>('[data-doc-row], [data-reg-row]').forEach((row) => {
    const hit = !q || (row.dataset['search'] ?? '').includes(q);
    row.hidden = !hit;
    if (hit && q) treffer += 1;
  });
  root.querySelectorAll<HTMLDetailsElement>('[data-doc-group]').forEach((g) => {
    const rows = g.querySelectorAll('[data-doc-row]');
    const visible = Array.from(rows).some((r) => !(r as HTMLElement).hidden);
    const isOwn = g.hasAttribute('data-own');
    g.hidden = !!q && !visible && !(isOwn && rows.length === 0);
    if (q && visible) g.open = true;
  });
  setText(byId('docSearchCount'), q ? T('doc.search.count', '{n} Treffer', { n: treffer }) : '');
  const none = byId('docSearchNone');
  if (none) none.hidden = !q || treffer > 0;
  byId('docSearchReset')?.classList.toggle('active', !!q);
}

/** Opens the card's group, scrolls it to the centre and highlights it for 1.6 s. */
export function revealDocCard(card: HTMLElement): void {
  const group = card.closest('details');
  if (group) {
    group.hidden = false;
    group.open = true;
  }
  card.hidden = false;
  card.scrollIntoView({ behavior: 'smooth', block: 'center' });
  card.classList.add('doc-flash');
  setTimeout(() => card.classList.remove('doc-flash'), 1600);
}

/** The template row of a key in the view, or null. */
export function docCard(file: string): HTMLElement | null {
  const root = byId('view-dokumente');
  if (!root) return null;
  return (
    Array.from(root.querySelectorAll<HTMLElement>('.doc-catalogue [data-doc-row]')).find(
      (el) => el.dataset['file'] === file,
    ) ?? null
  );
}
