// The card of one requirement: heading, badges, the status controls, the recommended evidence,
// the comment and evidence texts and the attachment area, and the changes they make.
import { html, textWithBreaks, type Markup } from '../core/html';
import { setMarkup } from '../core/dom';
import { LP, T, etikett } from '../core/texte';
import { toast } from '../core/toast';
import { lesemodusWache } from '../core/lesemodus';
import { burstCommit, pushUndo } from '../core/undo';
import { audit, auditAssessField, auditDelta } from '../core/audit';
import { debounceSave, saveState } from '../core/persist';
import { dokStatusBadge } from '../core/status-badge';
import {
  DATA_NORM_PROFILE,
  STATUS_OPTIONS,
  itactEntries,
  itactNrs,
  itactWortlautZeigen,
  katalogFuehrtItact,
  nis2ItemTitle,
  nis2SectionShortTitle,
  normProfileItems,
  normProfileSections,
  type Anforderung,
  type NormProfil,
} from './katalog';
import {
  getAssess,
  istStatus,
  reqById,
  reqGapdetails,
  reqItactIndex,
  reqKatalog,
  reqNachweise,
  statusFarbe,
} from './bewertung';
import { nis2ShortLabels } from './liste-modell';
import { reqArt21Letters } from './art21';
import { evAttachHTML } from './anhaenge';
import { nachweisSuggestion, resolveReqDoc } from './dokumente';
import { dokTitel, verweise } from './verweise';

const IR_PREFIX = 'IR2024-2690-';

const glossarTip = (key: string): string => {
  const tips = LP<Record<string, unknown>>('GLOSSAR_TIPS', {});
  const t = tips[key];
  return typeof t === 'string' ? t : '';
};

const badge = (text: string, title = '', cls = ''): Markup =>
  html`<span class="req-badge${cls ? ' ' + cls : ''}" title="${title || false}">${text}</span>`;

export const statusLabel = (status: string): string => etikett('status', status);

function statusPunkt(status: string): Markup {
  const farbe = statusFarbe(status);
  return html`<span class="req-dot" style="${farbe ? 'background:' + farbe : false}"></span>`;
}

/** The badges of a requirement, in the order obligation, tier, modal verb, group, role, references, profile. */
export function reqBadgesHTML(req: Anforderung, katalog: readonly Anforderung[] = reqKatalog()): Markup {
  const itact = reqItactIndex();
  const mitItact = katalogFuehrtItact(katalog);
  const out: Markup[] = [];
  const verb = String(req.verbindlichkeit ?? '');
  if (verb)
    out.push(badge(etikett('verbindlichkeit', verb), glossarTip(verb) || glossarTip('verbindlichkeit'), 'verb'));
  const tier = String(req.tier ?? '');
  if (mitItact && tier) out.push(badge(tier, glossarTip(tier) || glossarTip('tier'), 'tier'));
  if (req.modalwort) out.push(badge(String(req.modalwort), '', 'modal'));
  if (req.gruppe) out.push(badge(String(req.gruppe)));
  if (req.rolle) out.push(badge(T('req.badge.role', 'Rolle:') + ' ' + etikett('rolle', req.rolle), '', 'rolle'));
  const labels = nis2ShortLabels(req, itact);
  for (const l of labels.slice(0, 4)) out.push(badge('NIS-2 ' + l, '', 'nis2'));
  const nrs = itactNrs(req);
  if (nrs.length) out.push(badge('IT-ACT: ' + nrs.join(', '), '', 'itact'));
  if (!labels.length && !nrs.length && !mitItact && req.id.startsWith(IR_PREFIX)) {
    const p = req.id.slice(IR_PREFIX.length);
    const l = reqArt21Letters(req, katalog, itact).join(', ');
    if (l) {
      out.push(
        badge(
          T('req.badge.art21', 'Art. 21(2), Buchstabe {l}', { l }),
          T('req.badge.art21Tip', 'Artikel 21(2), Buchstabe {l} der NIS2-Richtlinie (EU) 2022/2555', { l }),
          'reg',
        ),
      );
    }
    out.push(
      badge(
        T('req.badge.ir', 'DVO (EU) 2024/2690, Nummer {p}', { p }),
        l
          ? T(
              'req.badge.irTipL',
              'Durchführungsverordnung (EU) 2024/2690, Anhang, Nummer {p} — Artikel 21(2), Buchstabe {l} der Richtlinie (EU) 2022/2555',
              { p, l },
            )
          : T('req.badge.irTip', 'Durchführungsverordnung (EU) 2024/2690, Anhang, Nummer {p}', { p }),
        'reg',
      ),
    );
  }
  const profil = LP<NormProfil>('DATA_NORM_PROFILE', DATA_NORM_PROFILE);
  const items = normProfileItems(req.id, profil);
  const sections = items.length ? [] : normProfileSections(req.id, profil);
  if (items.length) {
    out.push(
      badge(
        'NIS2: ' + items.join(', '),
        T('req.badge.profItems', 'NIS-2-Anforderungen (DVO 2024/2690): ') +
          items.map((i) => `${i} – ${nis2ItemTitle(i)}`).join(' · '),
        'profil',
      ),
    );
  } else if (sections.length) {
    out.push(
      badge(
        'NIS2: ' + sections.join(', '),
        T('req.badge.profSections', 'NIS-2-Handlungsfelder (DVO 2024/2690): ') +
          sections.map((s) => `${s} – ${nis2SectionShortTitle(s)}`).join(' · '),
        'profil',
      ),
    );
  }
  return html`${out}`;
}

function detailWortlautHTML(req: Anforderung, katalog: readonly Anforderung[]): Markup {
  const entries = itactEntries(req, reqItactIndex());
  if (itactWortlautZeigen() && entries.length) {
    return html`<div class="req-legal">
      <h4>${T('req.detail.itact', 'Detail (IT-ACT-Bezug)')}</h4>
      ${entries.map((e) => html`<p><b>${String(e.nr)}</b> · ${e.kategorie}<br />${textWithBreaks(e.text)}</p>`)}
    </div>`;
  }
  const para = reqGapdetails()[req.id];
  if ((typeof para === 'string' && para) || katalogFuehrtItact(katalog)) {
    return html`<div class="req-legal">
      <h4>${T('req.detail.title', 'Detail')}</h4>
      <div class="muted small">${T('req.detail.source', 'Durchführungsverordnung (EU) 2024/2690, paraphrasiert')}</div>
      <p>${textWithBreaks(typeof para === 'string' && para ? para : req.control)}</p>
    </div>`;
  }
  return html``;
}

function empfehlungHTML(req: Anforderung, katalog: readonly Anforderung[]): Markup {
  const n = reqNachweise()[req.id];
  const doks = Array.isArray(req.dokumente) ? req.dokumente : [];
  const regs = n && Array.isArray(n.register) ? n.register : [];
  const ev = n && Array.isArray(n.evidenz) ? n.evidenz : [];
  if (!doks.length && !regs.length && !ev.length) return html``;
  const v = verweise();
  const dokEintrag = (wert: string): Markup => {
    const file = resolveReqDoc(wert);
    const d = file ? v.docByFile(file) : null;
    if (!file || !d) {
      return html`<li class="req-doc unresolved">
        ${etikett('dokument', wert)}
        <span
          class="muted small"
          title="${T('req.rec.keepTip', 'Für diesen Nachweis gibt es keine eigene Dokumentvorlage — als Aufzeichnung oder im passenden Register führen.')}"
          >${T('req.rec.keep', '(als Aufzeichnung/Register führen)')}</span
        >
      </li>`;
    }
    return html`<li class="req-doc">
      📄 <span class="req-doc-title">${dokTitel(d)}</span> ${dokStatusBadge(v.docMetaStatusPeek(file))}
      <button
        type="button"
        class="btn btn-small"
        data-action="req-doc-view"
        data-file="${file}"
        data-mode="leer"
        title="${T('req.rec.templateTip', 'Vorlage im Tool ansehen')}"
      >
        ${T('req.rec.template', 'Vorlage')}
      </button>
      <button
        type="button"
        class="btn btn-small"
        data-action="req-doc-view"
        data-file="${file}"
        data-mode="beispiel"
        title="${T('req.rec.exampleTip', 'Beispiel im Tool ansehen')}"
      >
        ${T('req.rec.example', 'Beispiel')}
      </button>
    </li>`;
  };
  const regEintrag = (r: { nr?: number; name: string }): Markup =>
    r.nr !== undefined && r.nr !== null
      ? html`<li>
          <button
            type="button"
            class="req-reg-btn"
            data-action="req-reg-jump"
            data-nr="${r.nr}"
            title="${T('req.rec.regTip', 'Zu Register {nr}', { nr: r.nr })}"
          >
            ${r.nr} · ${r.name}
          </button>
          ${dokStatusBadge(v.regMetaStatusPeek(r.nr))}
        </li>`
      : html`<li>${r.name}</li>`;
  return html`<div class="req-rec">
    <h4>${T('req.rec.title', 'Empfohlene Nachweise')}</h4>
    ${
      doks.length || regs.length || katalogFuehrtItact(katalog)
        ? html`<p class="muted small">
            ${T('req.rec.intro', 'Diese Dokumente und Register belegen typischerweise, dass die Anforderung erfüllt ist.')}
          </p>`
        : ''
    }
    ${
      doks.length
        ? html`<div class="req-rec-row">
            <span class="req-rec-h">${T('req.rec.docs', 'Dokumente')}</span>
            <ul>
              ${doks.map(dokEintrag)}
            </ul>
          </div>`
        : ''
    }
    ${
      regs.length
        ? html`<div class="req-rec-row">
            <span class="req-rec-h">${T('req.rec.regs', 'Register')}</span>
            <ul>
              ${regs.map(regEintrag)}
            </ul>
          </div>`
        : ''
    }
    ${
      ev.length
        ? html`<div class="req-rec-row">
            <span class="req-rec-h">${T('req.rec.evidence', 'Typische Nachweise')}</span>
            <ul class="req-ev-items">
              ${ev.map((e) => html`<li>${e}</li>`)}
            </ul>
          </div>`
        : ''
    }
    <button
      type="button"
      class="btn btn-small lm-hide"
      data-action="req-fill-evidenz"
      data-req="${req.id}"
      data-lm-lock
    >
      ${T('req.rec.adopt', 'Vorschlag als Nachweis übernehmen')}
    </button>
  </div>`;
}

/** The detail area of a card: wording, recommended evidence, comment, evidence text and attachments. */
export function reqDetailHTML(req: Anforderung, katalog: readonly Anforderung[] = reqKatalog()): Markup {
  const rec = getAssess(req.id, katalog);
  return html`${detailWortlautHTML(req, katalog)} ${empfehlungHTML(req, katalog)}
    <label class="req-field"
      >${T('req.comment', 'Kommentar')}
      <textarea
        rows="3"
        data-burst
        data-input="req-text"
        data-feld="kommentar"
        data-req="${req.id}"
        data-lm-lock
        placeholder="${T('req.comment.ph', 'Notiz, Umsetzungsstand, Verantwortliche/r...')}"
      >
${rec.kommentar}</textarea>
    </label>
    <label class="req-field"
      >${T('req.evidence', 'Nachweis / Evidenz')}
      <textarea
        rows="3"
        data-burst
        data-input="req-text"
        data-feld="evidenz"
        data-req="${req.id}"
        data-lm-lock
        placeholder="${T('req.evidence.ph', 'Verweis auf Dokument, Screenshot, Ticket, Konfiguration...')}"
      >
${rec.evidenz}</textarea>
    </label>
    <div class="ev-area" data-req="${req.id}">${evAttachHTML(req.id, rec)}</div>`;
}

/**
 * The card of one requirement; its detail area starts closed. With `detail` false the detail area
 * is left empty (marked `data-pending`) and built by `ensureCardDetail` when the card is needed.
 */
export function reqCardHTML(
  req: Anforderung,
  katalog: readonly Anforderung[] = reqKatalog(),
  { detail = true }: { detail?: boolean } = {},
): Markup {
  const rec = getAssess(req.id, katalog);
  const status = rec.status;
  const farbe = statusFarbe(status);
  const abschnitt = String(req.abschnitt ?? '');
  const abschnittTitel = String(req.abschnitt_titel ?? '');
  return html`<article class="req-card" data-req="${req.id}" style="${farbe ? 'border-left-color:' + farbe : false}">
    <div class="req-head">
      ${abschnittTitel ? html`<span class="req-sec">${abschnitt} – ${abschnittTitel}</span>` : ''}
      <span class="req-nr">${req.id}</span>
    </div>
    <div class="req-text">${textWithBreaks(req.control)}</div>
    <div class="req-badges">${reqBadgesHTML(req, katalog)}</div>
    ${req.map_bsig ? html`<div class="req-bsig"><b>${T('req.bsig', 'BSIG/ISO-Bezug:')}</b> ${req.map_bsig}</div>` : ''}
    <div class="req-actions">
      <button type="button" class="req-status-btn" data-action="req-cycle" data-req="${req.id}" data-lm-lock>
        ${statusPunkt(status)}<span class="req-status-label">${statusLabel(status)}</span>
      </button>
      <select
        class="req-status-sel"
        data-change="req-status"
        data-req="${req.id}"
        data-lm-lock
        aria-label="${T('req.status', 'Status')}"
      >
        ${istStatus(status) ? '' : html`<option value="${status}" selected>${status}</option>`}
        ${STATUS_OPTIONS.map(
          (s) => html`<option value="${s}" ${s === status ? html`selected` : ''}>${statusLabel(s)}</option>`,
        )}
      </select>
      <button type="button" class="btn btn-small req-detail-btn" data-action="req-detail" aria-expanded="false">
        ${T('req.detail.show', 'Details anzeigen')}
      </button>
    </div>
    ${
      detail
        ? html`<div class="req-detail" hidden>${reqDetailHTML(req, katalog)}</div>`
        : html`<div class="req-detail" hidden data-pending></div>`
    }
  </article>`;
}

/** Builds the detail area of a card drawn without it; true when it was built now. */
export function ensureCardDetail(card: Element): boolean {
  const detail = card.querySelector<HTMLElement>(':scope > .req-detail[data-pending]');
  const req = reqById((card as HTMLElement).dataset?.['req'] ?? '');
  if (!detail || !req) return false;
  detail.removeAttribute('data-pending');
  setMarkup(detail, reqDetailHTML(req));
  return true;
}

// ---- changes -------------------------------------------------------------------------------------

let nachStatus: () => void = () => undefined;
/** The list refreshes its counts and group bars (and, under a status filter, redraws) after a status change. */
export function setNachStatusAenderung(fn: () => void): void {
  nachStatus = fn;
}

/** Paints edge colour, dot, label and selector of a card from the stored status. */
export function paintCardStatus(card: HTMLElement, status: string): void {
  const farbe = statusFarbe(status);
  card.style.borderLeftColor = farbe;
  const dot = card.querySelector<HTMLElement>('.req-status-btn .req-dot');
  if (dot) dot.style.background = farbe;
  const label = card.querySelector('.req-status-label');
  if (label) label.textContent = statusLabel(status);
  const sel = card.querySelector<HTMLSelectElement>('.req-status-sel');
  if (sel) {
    sel.querySelector('option[data-raw]')?.remove();
    if (!istStatus(status) && !Array.from(sel.options).some((o) => o.value === status)) {
      const o = document.createElement('option');
      o.value = status;
      o.textContent = status;
      o.dataset['raw'] = '1';
      sel.prepend(o);
    }
    sel.value = status;
  }
}

/** Sets a new status from the button or the selector: one undo point, one audit entry, one save. */
export function updateCardStatus(card: HTMLElement, neu: string): void {
  const id = card.dataset['req'] ?? '';
  if (!id) return;
  const rec = getAssess(id);
  if (lesemodusWache()) {
    paintCardStatus(card, rec.status);
    return;
  }
  const alt = rec.status;
  if (neu === alt || !istStatus(neu)) return;
  pushUndo();
  rec.status = neu;
  audit('Anforderung ' + id, 'Status geändert', auditDelta('', alt, neu));
  saveState();
  paintCardStatus(card, neu);
  nachStatus();
}

/** Typing in the comment or evidence field: burst undo point, store at once, coalesced audit, debounced save. */
export function onReqTextInput(el: HTMLElement): void {
  const id = el.dataset['req'] ?? '';
  const feld = el.dataset['feld'];
  if (!id || (feld !== 'kommentar' && feld !== 'evidenz')) return;
  if (lesemodusWache()) return;
  burstCommit();
  getAssess(id)[feld] = (el as HTMLTextAreaElement).value;
  auditAssessField(id, feld);
  debounceSave();
}

/** Appends (or puts) the recommended evidence into the evidence text. */
export function fillEvidenz(id: string, card?: Element | null): void {
  if (lesemodusWache()) return;
  const vorschlag = nachweisSuggestion(id);
  if (!vorschlag) return;
  pushUndo();
  const rec = getAssess(id);
  rec.evidenz = rec.evidenz.trim() ? rec.evidenz.replace(/\s+$/, '') + '\n' + vorschlag : vorschlag;
  saveState();
  const feld = card?.querySelector<HTMLTextAreaElement>('textarea[data-feld="evidenz"]');
  if (feld) feld.value = rec.evidenz;
  toast(T('req.rec.adopted', 'Nachweis-Vorschlag übernommen'));
}

/** Opens or closes the detail area of a card. */
export function toggleCardDetail(btn: HTMLElement): void {
  const card = btn.closest('.req-card');
  if (card) ensureCardDetail(card);
  const detail = card?.querySelector<HTMLElement>('.req-detail');
  if (!detail) return;
  detail.hidden = !detail.hidden;
  btn.setAttribute('aria-expanded', String(!detail.hidden));
  btn.textContent = detail.hidden
    ? T('req.detail.show', 'Details anzeigen')
    : T('req.detail.hide', 'Details ausblenden');
}
