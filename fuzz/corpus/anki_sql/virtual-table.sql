CREATE TABLE col (id integer primary key, models text); INSERT INTO col VALUES (1, '{"1": {"id": 1, "name": "Basic", "flds": [{"name": "Front", "ord": 0}, {"name": "Back", "ord": 1}]}}');
CREATE VIRTUAL TABLE notes USING fts5(id, mid, flds); INSERT INTO notes VALUES (1, 1, 'dog' || char(31) || 'собака');
