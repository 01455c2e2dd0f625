// The Reports view: one card per report of the catalogue, each opening the report on screen.
import { Markup, html } from '../core/html';
import { T } from '../core/texte';
import { byId, setMarkup } from '../core/dom';
import { reportingCards } from './katalog';

/** The card icon is a character reference from the shipped catalogue; nothing else passes. */
const icon = (ref: string): Markup => Markup.fromTrusted(/^&#\d{1,7};$/.test(ref) ? ref : '');

export function renderReporting(): void {
  const root = byId('view-reporting');
  if (!root) return;
  setMarkup(
    root,
    html`<div class="card rep-view-head">
        <h2>${T('rep.view.title', '📊 Berichte')}</h2>
        <p class="muted">${T('ui.rep.intro', '')}</p>
      </div>
      <div class="rep-cards">
        ${reportingCards().map(
          (k) =>
            html`<div class="card rep-card" data-rep="${k.act}">
              <div class="rep-card-h">
                <span class="rep-card-icon" aria-hidden="true">${icon(k.icon)}</span>
                <strong>${k.titel}</strong>
                ${k.neu ? html`<span class="rep-new">${T('rep.view.new', 'neu')}</span>` : ''}
              </div>
              <p class="muted small">${k.desc}</p>
              <button
                type="button"
                class="btn btn-primary"
                data-action="rep-open"
                data-act="${k.act}"
                title="${T('ui.rep.btnAnzeigen.title', '')}"
              >
                ${T('rep.view.show', 'Anzeigen')}
              </button>
            </div>`,
        )}
      </div>`,
  );
}
